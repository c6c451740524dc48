// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QTextStream;

namespace korvant::converter {

// True when the arguments ask for the batch mode (--to, --help), which
// runs without any window.
bool isCommandLineMode(const QStringList& arguments);

struct Conversion
{
    LoadedCounts counts;                  // of the written table
    std::int64_t cellsWithLineBreaks = 0; // written to a .ksdb with blanks instead
};

// Reads input by the format its content shows (by its extension, in any case,
// where the content cannot tell) and writes output in the format of key `to`
// ("ksdb", "xlsx", "xls", "csv"). A text input is read in the encoding named,
// when one is, in place of the one its content suggests. Throws korvant::Error
// with the text the user sees. Before a CSV file of several GB it tells
// `notice` so.
Conversion convertFile(const QString& input, const QString& output, const QString& to,
                       const QByteArray& encoding = {},
                       const std::function<void(const QString&)>& notice = {});

// "3 cells held line breaks, written as blanks", or empty for none.
QString lineBreakNote(std::int64_t cellsWithLineBreaks);

// The batch mode: `--to ksdb|xlsx|xls|csv [--encoding NAME] INPUT OUTPUT` (arguments without the
// program name). Prints one line to out on success and returns 0; on failure
// writes the error's text to err and returns 1 (2 for wrong usage).
int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace korvant::converter
