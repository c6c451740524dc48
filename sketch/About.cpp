// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/About.h"
#include "platform/widgets/WindowPlacement.h"

#include "platform/widgets/WindowColour.h"
#include "ui_About.h"

namespace korvant::sketch {

// Builds the form, then sets its size, colour and product font in code; each show event centres
// the box before the base class handles it.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(331, 182);

    setWindowColour(*this, QColor(209, 254, 197));

    QFont product(QStringLiteral("Verdana"));
    // In pixels, like the fixed box, so another font DPI does not make the text outgrow it.
    product.setPixelSize(21);
    product.setBold(true);
    ui->Label1->setFont(product);
}

// Defined here, where Ui::TAboutBox is complete, as unique_ptr needs to delete it.
TAboutBox::~TAboutBox() = default;

void TAboutBox::showEvent(QShowEvent* event)
{
    // Centred on the screen, not on the main window.
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

} // namespace korvant::sketch
