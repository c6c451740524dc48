// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace korvant {

// What floatToStr gives for the number a workbook spells as text, told from
// the text alone when it is plain: an optional minus, digits with at most one
// point, no more than 15 significant digits, no needless zeros, between 1E-5
// and 1E15 in size. Such a number reads back to the same digits, so only the
// decimal point becomes the locale's. Nothing for any other text.
std::optional<QString> plainNumberText(QStringView text);
// Whether plainNumberText gives a text for this one.
bool isPlainNumberText(QStringView text);

} // namespace korvant
