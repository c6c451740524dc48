// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AboutBox.h"

#include "platform/widgets/WindowColour.h"
#include "platform/widgets/WindowPlacement.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace korvant {

namespace {

// Builds a fixed-size dialog from a design record: the constructor sets the window's own look,
// then adds the picture, the text lines and the button at fixed pixel positions. The text lines
// share one helper that makes the box their parent, so Qt deletes them with it.
QLabel* addLine(QDialog& box, const AboutLine& line)
{
    auto* label = new QLabel(line.text, &box);
    label->setObjectName(line.name);
    label->setGeometry(line.geometry);
    // Language files hold captions, never markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TAboutBox::TAboutBox(const AboutDesign& design, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // Without a font in the design the box keeps the one it has; labels given no font of their own
    // follow the box.
    if (design.font)
        setFont(*design.font);
    setFixedSize(design.size);
    setWindowColour(*this, design.background);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setGeometry(8, 8, 128, 128);
    picture->setPixmap(QPixmap(design.picture));
    picture->setScaledContents(design.stretchPicture);
    // Matters when the picture is not stretched: it then keeps to the top left corner of the 128 x
    // 128 label.
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QLabel* product = addLine(*this, design.product);
    QFont productFont(QStringLiteral("Verdana"));
    productFont.setPixelSize(design.productPixels);
    productFont.setBold(design.productBold);
    product->setFont(productFont);
    for (const AboutLine& credit : design.credits)
        addLine(*this, credit);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(QRect(design.okButton, QSize(75, 25)));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // Done at each show event rather than once in the constructor, so a box shown again is centred
    // again.
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

} // namespace korvant
