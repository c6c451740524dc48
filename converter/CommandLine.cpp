// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/CommandLine.h"

#include "platform/core/Errors.h"
#include "platform/core/ExitStatus.h"
#include "platform/core/NamedEncoding.h"
#include "table/CsvFiles.h"
#include "table/DataTable.h"
#include "table/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <optional>

namespace korvant::converter {

namespace {

const QString Usage = QStringLiteral(
    "Usage: KORVANT_converter --to ksdb|xlsx|xls|csv [--encoding NAME] INPUT OUTPUT");

std::optional<TargetFormat> formatNamed(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == u"ksdb")
        return TargetFormat::Ksdb;
    if (lower == u"xlsx")
        return TargetFormat::Xlsx;
    if (lower == u"xls")
        return TargetFormat::Xls;
    if (lower == u"csv")
        return TargetFormat::Csv;
    return std::nullopt;
}

QString suffixOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

// A text file in the encoding the user named: decoded here, the readers
// then take it as UTF-8.
LoadedCounts readTextIn(DataTable& table, const QString& path, const QString& suffix,
                        const QByteArray& encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError::cannotOpen(path, file.errorString());
    std::optional<QString> text = decodeNamed(bytes, encoding);
    if (!text)
        throw FormatError(QStringLiteral("Unknown encoding '%1'").arg(QString::fromUtf8(encoding)));
    if (text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    const QByteArray utf8 = text->toUtf8();
    if (suffix == u"csv" || suffix == u"tsv")
        return readCsvText(table, utf8, path);
    // With its BOM, the line readers take it as UTF-8 and nothing else.
    const QByteArray marked = "\xEF\xBB\xBF" + utf8;
    if (suffix == u"ksdb")
        return readKsdbBytes(table, marked, path);
    return readTextColumnBytes(table, marked, path);
}

LoadedCounts readByExtension(DataTable& table, const QString& path, const QByteArray& encoding)
{
    const QString suffix = suffixOf(path);
    if (!encoding.isEmpty() &&
        (suffix == u"ksdb" || suffix == u"txt" || suffix == u"csv" || suffix == u"tsv"))
        return readTextIn(table, path, suffix, encoding);
    if (suffix == u"ksdb")
        return readKsdb(table, path);
    if (suffix == u"txt")
        return readTextColumn(table, path);
    if (suffix == u"csv" || suffix == u"tsv")
        return readCsv(table, path);
    // Any other name: the workbook readers go by the content, and say so
    // when it is no workbook.
    return ImportWorkbook(table, path);
}

// "1 row", "2 rows".
QString counted(std::int64_t n, QStringView noun)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(noun).arg(n == 1 ? "" : "s");
}

struct Request
{
    TargetFormat to = TargetFormat::Ksdb;
    QString input;
    QString output;
    QByteArray encoding;
};

Request parse(const QStringList& arguments)
{
    std::optional<TargetFormat> to;
    QStringList files;
    QByteArray encoding;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString name;
        if (argument == u"--encoding" || argument.startsWith(u"--encoding=")) {
            if (argument == u"--encoding" && ++i == arguments.size())
                throw UsageError(QStringLiteral("--encoding needs a name, such as windows-1252"));
            encoding = (argument == u"--encoding" ? arguments[i] : argument.mid(11)).toUtf8();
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
            name = argument.mid(5);
        } else if (argument.startsWith(u"--")) {
            throw UsageError(QStringLiteral("Unknown option %1").arg(argument));
        } else {
            files.append(argument);
            continue;
        }
        to = formatNamed(name);
        if (!to)
            throw UsageError(
                QStringLiteral("Unknown format '%1': use ksdb, xlsx, xls or csv").arg(name));
    }
    if (!to)
        throw UsageError(QStringLiteral("The target format is missing: --to ksdb|xlsx|xls|csv"));
    if (files.size() != 2)
        throw UsageError(QStringLiteral("Give exactly one INPUT and one OUTPUT file"));
    return Request{*to, files[0], files[1], encoding};
}

} // namespace

bool isCommandLineMode(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == u"--to" || argument.startsWith(u"--to=") || argument == u"--help" ||
            argument == u"-h")
            return true;
    }
    return false;
}

Conversion convertFile(const QString& input, const QString& output, TargetFormat to,
                       const QByteArray& encoding)
{
    // The workbook writer picks its format by the extension, so the name
    // must agree with the format asked for.
    if (to == TargetFormat::Xlsx || to == TargetFormat::Xls) {
        const QString wanted =
            to == TargetFormat::Xlsx ? QStringLiteral("xlsx") : QStringLiteral("xls");
        if (suffixOf(output) != wanted)
            throw FormatError(QStringLiteral("Cannot write \"%1\": a %2 workbook must end in .%2")
                                  .arg(output, wanted));
    }

    DataTable table;
    readByExtension(table, input, encoding);
    Conversion done;
    if (to == TargetFormat::Ksdb) {
        done.cellsWithLineBreaks = writeKsdb(table, output);
    } else if (to == TargetFormat::Csv) {
        writeCsv(table, output);
    } else {
        ExportWorkbook(table, output);
    }
    done.counts = LoadedCounts{table.columnCount(), table.rowCount()};
    return done;
}

QString lineBreakNote(std::int64_t cellsWithLineBreaks)
{
    if (cellsWithLineBreaks == 0)
        return QString();
    return cellsWithLineBreaks == 1 ? QStringLiteral("1 cell held line breaks, written as blanks")
                                    : QStringLiteral("%1 cells held line breaks, written as blanks")
                                          .arg(cellsWithLineBreaks);
}

int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << Usage << Qt::endl;
        return ExitSuccess;
    }
    return exitStatusOf(
        [&] {
            const Request request = parse(arguments);
            const Conversion done =
                convertFile(request.input, request.output, request.to, request.encoding);
            const QString note = lineBreakNote(done.cellsWithLineBreaks);
            out << QStringLiteral("Converted \"%1\" to \"%2\": %3, %4")
                       .arg(request.input, request.output, counted(done.counts.columns, u"column"),
                            counted(done.counts.rows, u"row"))
                << (note.isEmpty() ? QString() : QStringLiteral("; ") + note) << Qt::endl;
        },
        Usage, err);
}

} // namespace korvant::converter
