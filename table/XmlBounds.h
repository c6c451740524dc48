// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>

namespace korvant {

// Watches the bytes of an XML part as they are read, piece after piece, for the two shapes
// that no workbook has and that cost an XML reader time or memory out of all proportion to
// the file: an element with thousands of attributes (the reader's duplicate check grows with
// their square) and elements nested thousands deep (each level is kept). Text, comments,
// CDATA sections and processing instructions are passed over; quotes inside a tag are
// honoured.
class XmlBounds
{
public:
    static constexpr int MaxDepth = 256;
    static constexpr int MaxAttributes = 1024;

    // The next bytes of the part: nothing while they keep within the bounds, else what
    // passes them ("nests elements more than 256 deep"), and so for every later piece.
    QString scan(const char* data, std::size_t size);
    // The message for what passes a bound: "The part "NAME"" or another subject, then what.
    static QString problem(const QString& subject, const QString& what);
    // Throws the workbook error for path when the bytes pass a bound.
    void check(const char* data, std::size_t size, const QString& path, const QString& part);

private:
    enum class State : unsigned char
    {
        Text,
        Open,     // after '<'
        Bang,     // after "<!", telling a comment from CDATA from a declaration
        StartTag, // inside "<name ...>"
        EndTag,   // inside "</name>"
        Skip,     // inside a comment, CDATA, a declaration or a processing instruction
    };
    QString passed_; // the bound passed, once one is

    State state_ = State::Text;
    char quote_ = 0; // the quote an attribute value inside a tag opened
    char last_ = 0;  // the tag's last byte outside quotes, '/' for "<x/>"
    int depth_ = 0;
    int attributes_ = 0;
    char bang_[8] = {}; // what follows "<!" so far
    int bangLength_ = 0;
    const char* until_ = ""; // the end of what is skipped: "-->", "]]>", "?>" or ">"
    int matched_ = 0;        // how much of it the last bytes are
};

} // namespace korvant
