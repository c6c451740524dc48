// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/About.h"

namespace korvant::sketch {

// Supplies the content and layout of the About box as plain data, with no state. The credit lines
// stand 19 apart, from 46 down to 141, so a line put between two others means moving those below
// it.
AboutDesign aboutDesign()
{
    // Designated initialisers must follow the order in which AboutDesign declares its members.
    return AboutDesign{
        .size = {331, 182},
        .background = QColor(209, 254, 197),
        .picture = QStringLiteral(":/sketch/about.png"),
        .stretchPicture = false,
        .product = {"Label1", "Sketchwell", {150, 15, 177, 28}},
        .productPixels = 21,
        .productBold = true,
        .credits = {{{"Label2", "Version 1.0", {152, 46, 175, 17}},
                     {"Label3", "Draw a curve freehand,", {152, 65, 175, 17}},
                     {"Label4", "or pick one colour's curve", {152, 84, 175, 17}},
                     {"Label5", "out of a picture, and save", {152, 103, 175, 17}},
                     {"Label6", "its heights as one column.", {152, 122, 175, 17}},
                     {"Label7", "Part of the KORVANT suite.", {152, 141, 175, 17}}}},
        .okButton = {35, 150},
        .font = std::nullopt,
    };
}

} // namespace korvant::sketch
