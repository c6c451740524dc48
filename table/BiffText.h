// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

namespace korvant {

// Decodes the byte strings of BIFF2-7 workbooks, whose texts are in the
// code page their CODEPAGE record names (Windows-1252 without one).
class BiffByteText
{
public:
    BiffByteText();
    ~BiffByteText();
    BiffByteText(const BiffByteText&) = delete;
    BiffByteText& operator=(const BiffByteText&) = delete;

    void setCodePage(int codePage);
    QString decode(const char* data, qsizetype size) const;

private:
    struct Converter;
    int codePage_ = 1252;
    std::unique_ptr<Converter> converter_;
};

} // namespace korvant
