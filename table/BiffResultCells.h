#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvant {

// A cell of the first worksheet that libfreexl leaves out: a boolean or an
// error (BOOLERR), or the stored result of a formula.
struct BiffResultCell
{
    enum class Kind : std::uint8_t
    {
        Boolean,
        Error,
        Number,
        Text
    };
    std::uint32_t row = 0;
    std::uint16_t column = 0;
    Kind kind = Kind::Number;
    bool isDate = false;    // a number in a date format
    std::uint8_t value = 0; // the boolean, or the error code
    double number = 0;
    std::u16string text;
};

struct BiffResults
{
    std::vector<BiffResultCell> cells;
    bool date1904 = false;
};

// Reads those cells from a BIFF8 workbook (a compound file) in memory. It
// works on plain memory, so that it can run in the reader's child process;
// every offset is checked, and a file it does not understand gives no
// cells rather than an error (libfreexl judges the file).
BiffResults readBiffResultCells(const std::vector<char>& file);

// "#DIV/0!" and the other error texts, by their BIFF codes.
const char* biffErrorText(std::uint8_t code);

} // namespace korvant
