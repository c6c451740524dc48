// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/About.h"

#include "converter/ConverterResources.h"

namespace korvant::converter {

// Describes the converter's About box as plain data: size, background, picture, positioned lines
// of text and the place of the OK button, with the font left unset.
AboutDesign aboutDesign()
{
    // The picture below is named by a path into the Qt resources, so they are registered before
    // the design is handed out.
    initConverterResources();
    return AboutDesign{
        .size = {366, 175},
        .background = QColor(254, 213, 126),
        .picture = QStringLiteral(":/converter/about_picture.png"),
        .stretchPicture = true,
        .product = {"Label1", "\"KORVANT\"  Converter", {142, 8, 220, 26}},
        .productPixels = 19,
        .credits = {{{"Label2", "Version 1.0", {150, 37, 212, 18}},
                     {"Label3", "Converts KORVANT data bases", {150, 57, 212, 18}},
                     {"Label4", "between .ksdb files and", {150, 76, 212, 18}},
                     {"Label7", "Excel workbooks (xls, xlsx).", {150, 95, 212, 18}},
                     {"Label5", "Copyright (c) 2026", {150, 114, 212, 18}},
                     {"Label6", "the KORVANT developers", {150, 133, 212, 18}}}},
        .okButton = {32, 142},
        .font = std::nullopt,
    };
}

} // namespace korvant::converter
