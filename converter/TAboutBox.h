#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class ConverterAboutBox;
}

namespace korvant::converter {

// The converter's About box: fixed size, warm background, picture,
// product line, six credit lines and OK.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

private:
    std::unique_ptr<Ui::ConverterAboutBox> ui;
};

} // namespace korvant::converter
