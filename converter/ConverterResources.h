// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace korvant::converter {

// Registers the pictures compiled into the converter's static library; the
// linker would drop them otherwise. Safe to call more than once.
void initConverterResources();

} // namespace korvant::converter
