// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

namespace korvant {

// One line of an About box: its object name, its text and where it lies.
struct AboutLine
{
    QString name;
    QString text;
    QRect geometry;
};

// What sets one program's About box apart; positions are in pixels from the
// box's client corner.
struct AboutDesign
{
    QSize size;
    QColor background;
    QString picture;            // a resource path
    bool stretchPicture = true; // to 128 x 128; otherwise at its own size from the corner
    AboutLine product;
    int productPixels = 0; // the product line's Verdana size
    bool productBold = false;
    std::array<AboutLine, 6> credits; // top to bottom
    QPoint okButton;
    std::optional<QFont> font; // the program's window font, where it has one
};

// The About box of every program (form AboutBox): a fixed-size box with the
// caption "About", centred on the screen when shown, the program's picture at
// (8, 8), its product line and six credit lines as plain text, and a default
// OK button of 75 x 25 that closes it with the result OK (as Enter and the
// close box do).
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(const AboutDesign& design, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace korvant
