// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/TAboutBox.h"

#include "converter/ConverterResources.h"
#include "platform/widgets/WindowColour.h"
#include "ui_AboutBox.h"

namespace korvant::converter {

// Builds the About box from its generated form, then replaces the window flags, fixes the size and
// sets the background and product font in code, so these settings override whatever the form gave.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(new Ui::TAboutBox)
{
    initConverterResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(366, 175);

    setWindowColour(*this, QColor(254, 213, 126));

    // Pixel sizes, as the box is laid out in pixels.
    QFont product = ui->Label1->font();
    product.setPixelSize(19);
    ui->Label1->setFont(product);
}

// Defined here, where the generated Ui class is complete; the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
TAboutBox::~TAboutBox() = default;

} // namespace korvant::converter
