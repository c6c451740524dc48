// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace korvant {

// The one UTF-8 validator and decoder of the suite. Well-formed UTF-8 as
// the Unicode standard defines it: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut off at the end. Noncharacters such as
// U+FFFE and U+FFFF are well-formed characters; a format that forbids them
// (XML) checks for them on its own.
bool isValidUtf8(QByteArrayView bytes);
bool isAscii(QByteArrayView bytes);

// The length of the well-formed sequence that starts with the non-ASCII
// byte at p, or 0 when it is not one.
int utf8SequenceLength(const unsigned char* p, const unsigned char* end);

// Validates and decodes UTF-8 in one pass, from `in` up to end or up to a
// sequence that is not well-formed or cut off by end; `in` and `out` move
// past what was decoded. True when it reached end. `out` has room for one
// unit per byte (a four-byte sequence makes two).
bool decodeUtf8(const unsigned char*& in, const unsigned char* end, char16_t*& out);

// Whether well-formed UTF-8 holds U+FFFE or U+FFFF.
bool holdsFffeOrFfff(QByteArrayView utf8);

} // namespace korvant
