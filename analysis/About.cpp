// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/About.h"

#include "analysis/Fonts.h"

namespace korvant::analysis {

// Fills one AboutDesign value with the box's fixed size, colours, texts and rectangles, asking
// only windowFont() for the rest. The credit names, Lab10 and the Labels, are the ones
// aboutBoxCaptions() lists, so a name changed here must change there too; ProductName is not
// listed there.
AboutDesign aboutDesign()
{
    return AboutDesign{
        .size = {348, 181},
        .background = QColor(223, 244, 253),
        .picture = QStringLiteral(":/analysis/about.png"),
        .stretchPicture = true,
        .product = {"ProductName", "KORVANT system", {142, 8, 200, 30}},
        .productPixels = 23,
        .credits = {{{"Lab10", "Version 1.0", {150, 42, 195, 16}},
                     {"Label2", "Analysis of measured time series", {150, 62, 195, 16}},
                     {"Label1", "Least squares, cubic splines", {150, 81, 195, 16}},
                     {"Label5", "Phase and pseudo-phase portraits", {150, 100, 195, 16}},
                     {"Label3", "Written for the KORVANT suite", {150, 119, 195, 16}},
                     {"Label4", "Free software (GPL)", {150, 138, 195, 16}}}},
        .okButton = {35, 148},
        .font = windowFont(),
    };
}

} // namespace korvant::analysis
