// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/About.h"

#include "analysis/Fonts.h"
#include "platform/widgets/WindowColour.h"

namespace korvant {

// Builds a dialog of fixed size: the form is set up first because the later lines work on its
// widgets, and OK closes it through accept.
TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    ui.setupUi(this);
    setFont(windowFont());
    setFixedSize(348, 181);
    setWindowColour(*this, QColor(223, 244, 253));
    ui.ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/analysis/about.png")));
    // A font set on the label itself wins over the window font given above.
    ui.ProductName->setFont(verdanaFont(23));
    connect(ui.OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace korvant
