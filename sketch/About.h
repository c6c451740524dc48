// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace korvant::sketch {

namespace Ui {
class TAboutBox;
}

// Sketchwell's About box: fixed size, our picture, the product line and six
// credit lines; OK (the default button), Enter or the close box close it.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};

} // namespace korvant::sketch
