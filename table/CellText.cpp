// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CellText.h"

namespace korvant {

// Gives a cell as UTF-16: one stored so is viewed in place, a Latin-1 one is widened into this
// object's own buffer.
Utf16Cell::Utf16Cell(const CellText& cell)
{
    if (!cell.isLatin1()) {
        view_ = cell.utf16();
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(cell.latin1().data());
    const qsizetype n = cell.size();
    char16_t* out = small_;
    // 128 characters still fit small_; 129 go to large_.
    if (n > Small) {
        large_.resize(n);
        out = reinterpret_cast<char16_t*>(large_.data());
    }
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char16_t(bytes[i]);
    view_ = QStringView(out, n);
}

} // namespace korvant
