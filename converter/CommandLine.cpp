// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/CommandLine.h"

#include "platform/core/Errors.h"
#include "platform/core/ExitStatus.h"
#include "platform/core/FileName.h"
#include "platform/core/NamedEncoding.h"
#include "platform/core/SameFile.h"
#include "table/CsvFiles.h"
#include "table/formats/FormatTable.h"

#include <QFileInfo>
#include <QTextStream>

namespace korvant::converter {

namespace {

// Runs a conversion from a list of arguments. Unless help is asked for, parse turns the arguments
// into a Request, convertFile reads the input and writes it in the target format, and
// runCommandLine prints one line about the result. Bad arguments are reported by throwing
// UsageError from inside the work handed to exitStatusOf, along with the usage text and the error
// stream. Both parse and convertFile look the target up in a FormatTable, so convertFile checks it
// even when called without parse.
const QString Usage = QStringLiteral(
    "Usage: KORVANT_converter --to ksdb|xlsx|xls|csv [--encoding NAME] INPUT OUTPUT");

// A format the converter writes, by its key in any case.
QString writableFormat(const QString& name)
{
    const FormatTable formats;
    const FileFormat* format = formats.withKey(name.toLower());
    // A format that has no write function gives the same empty string as an unknown one.
    return format && format->write ? format->key : QString();
}

// "1 row", "2 rows".
QString counted(std::int64_t n, QStringView noun)
{
    // Just 1 goes without the "s", so an empty table reads "0 rows".
    return QStringLiteral("%1 %2%3").arg(n).arg(noun).arg(n == 1 ? "" : "s");
}

// What parse hands on: the key of a writable format, two file names, and an encoding that stays
// empty when none was given.
struct Request
{
    QString to;
    QString input;
    QString output;
    QByteArray encoding;
};

// Options and file names may come in any order. A repeated option replaces the earlier value, but
// each value is checked as it is met.
Request parse(const QStringList& arguments)
{
    QString to;
    QStringList files;
    QByteArray encoding;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString name;
        if (argument == u"--encoding" || argument.startsWith(u"--encoding=")) {
            // The increment runs just for the two-word form, moving on to the name; the form with
            // "=" carries its value in the same argument.
            if (argument == u"--encoding" && ++i == arguments.size())
                throw UsageError(QStringLiteral("--encoding needs a name, such as windows-1252"));
            encoding = (argument == u"--encoding" ? arguments[i] : argument.mid(11)).toUtf8();
            // Decoding no bytes at all is enough to test whether the name is a known encoding.
            if (encoding.isEmpty() || !decodeNamed({}, encoding))
                throw UsageError(
                    QStringLiteral("Unknown encoding '%1'").arg(QString::fromUtf8(encoding)));
            continue;
        }
        if (argument == u"--to") {
            if (++i == arguments.size())
                throw UsageError(QStringLiteral("--to needs a format: ksdb, xlsx, xls or csv"));
            name = arguments[i];
        } else if (argument.startsWith(u"--to=")) {
            // Skips the five characters of "--to=", so "--to=csv" leaves "csv".
            name = argument.mid(5);
        } else if (argument.startsWith(u"--")) {
            throw UsageError(QStringLiteral("Unknown option %1").arg(argument));
        } else {
            // An argument with a single dash also lands here and counts as a file name.
            files.append(argument);
            continue;
        }
        to = writableFormat(name);
        if (to.isEmpty())
            throw UsageError(
                QStringLiteral("Unknown format '%1': use ksdb, xlsx, xls or csv").arg(name));
    }
    if (to.isEmpty())
        throw UsageError(QStringLiteral("The target format is missing: --to ksdb|xlsx|xls|csv"));
    if (files.size() != 2)
        throw UsageError(QStringLiteral("Give exactly one INPUT and one OUTPUT file"));
    return Request{to, files[0], files[1], encoding};
}

} // namespace

bool isCommandLineMode(const QStringList& arguments)
{
    // An --encoding option or file names alone do not select this mode.
    for (const QString& argument : arguments) {
        if (argument == u"--to" || argument.startsWith(u"--to=") || argument == u"--help" ||
            argument == u"-h")
            return true;
    }
    return false;
}

// The format, the extension and the two paths are checked before the input is opened, so a refused
// request costs no reading.
Conversion convertFile(const QString& input, const QString& output, const QString& to,
                       const QByteArray& encoding,
                       const std::function<void(const QString&)>& notice)
{
    const FormatTable formats;
    const FileFormat* target = formats.withKey(to);
    if (!target || !target->write)
        throw UsageError(QStringLiteral("Unknown format '%1': use ksdb, xlsx, xls or csv").arg(to));
    // The workbook writer picks its format by the extension, so the name
    // must agree with the format asked for.
    if ((to == u"xlsx" || to == u"xls") && QFileInfo(output).suffix().toLower() != to)
        throw FormatError(
            QStringLiteral("Cannot write \"%1\": an .%2 workbook must end in .%2").arg(output, to));

    refuseOutputOverInput(input, output);
    const OpenedTable opened = formats.open(input, 0, encoding);
    Conversion done;
    if (to == u"csv" && notice) {
        // The size is a lower bound taken from the loaded table, told before the long write
        // starts; 2,500,000,000 bytes would show as 2.5 GB.
        const std::int64_t bytes = csvLeastBytes(opened.table);
        if (bytes >= LargeCsvBytes)
            notice(QStringLiteral("Writing \"%1\": its %2 and %3 make a CSV file of at least %4 GB")
                       .arg(output, counted(opened.table.columnCount(), u"column"),
                            counted(opened.table.rowCount(), u"row"))
                       .arg(double(bytes) / 1e9, 0, 'f', 1));
    }
    // The format's write function returns the number of cells with line breaks, which
    // lineBreakNote later words.
    done.cellsWithLineBreaks = namingMemory(output, QStringLiteral("writing"),
                                            [&] { return target->write(opened.table, output); });
    done.counts = LoadedCounts{opened.table.columnCount(), opened.table.rowCount()};
    return done;
}

QString lineBreakNote(std::int64_t cellsWithLineBreaks)
{
    // An empty note tells runCommandLine to leave out the "; " as well.
    if (cellsWithLineBreaks == 0)
        return QString();
    return cellsWithLineBreaks == 1 ? QStringLiteral("1 cell held line breaks, written as blanks")
                                    : QStringLiteral("%1 cells held line breaks, written as blanks")
                                          .arg(cellsWithLineBreaks);
}

int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Help is looked for before parsing, so it is answered even when the other arguments are
    // wrong.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << Usage << Qt::endl;
        return ExitSuccess;
    }
    return exitStatusOf(
        [&] {
            const Request request = parse(arguments);
            // Size notices go to the error stream, which keeps the output stream to the result
            // line.
            const Conversion done =
                convertFile(request.input, request.output, request.to, request.encoding,
                            [&](const QString& text) { err << text << Qt::endl; });
            const QString note = lineBreakNote(done.cellsWithLineBreaks);
            // One arg call fills all four places together, so a "%1" within a file name is not
            // taken for a placeholder.
            out << QStringLiteral("Converted \"%1\" to \"%2\": %3, %4")
                       .arg(readableNames(request.input), readableNames(request.output),
                            counted(done.counts.columns, u"column"),
                            counted(done.counts.rows, u"row"))
                << (note.isEmpty() ? QString() : QStringLiteral("; ") + note) << Qt::endl;
        },
        Usage, err);
}

} // namespace korvant::converter
