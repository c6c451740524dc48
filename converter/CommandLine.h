#pragma once

#include "table/DataBaseFiles.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace korvant::converter {

enum class TargetFormat
{
    Ksdb,
    Xlsx,
    Xls
};

// True when the arguments ask for the batch mode (--to, --help), which
// runs without any window.
bool isCommandLineMode(const QStringList& arguments);

// Reads input by its extension (.ksdb, .txt, .xls, .xlsx, any case) and
// writes output in the target format. Returns the written table's counts.
// Throws korvant::Error with the text the user sees.
LoadedCounts convertFile(const QString& input, const QString& output, TargetFormat to);

// The batch mode: `--to ksdb|xlsx|xls INPUT OUTPUT` (arguments without the
// program name). Prints one line to out on success and returns 0; on failure
// writes the error's text to err and returns 1 (2 for wrong usage).
int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace korvant::converter
