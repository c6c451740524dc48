#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class ConverterForm2;
}

namespace korvant::converter {

// The start-up splash: a borderless window showing the converter's picture.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

private:
    std::unique_ptr<Ui::ConverterForm2> ui;
};

} // namespace korvant::converter
