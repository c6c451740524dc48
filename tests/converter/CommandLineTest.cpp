// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/CommandLine.h"
#include "ConverterTestSupport.h"
#include "platform/core/FileName.h"
#include "table/Workbook.h"
#include "tests/support/ByteNames.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <sys/resource.h>

namespace korvant::converter {
namespace {

// Checks the converter from its arguments to the files it leaves behind. The tests write inputs
// into a Scratch folder, convert them either by starting the real program or by calling
// runCommandLine inside the test process, and then judge the exit code, the two output texts and
// the files on disk. Exit code 0 means success, 2 means arguments that cannot be used, and 1 means
// a conversion that failed. Results are compared by filled cells where a format may change the row
// count, otherwise by lines or bytes. Tests about kills, memory limits or raw byte names start a
// separate process.
const QStringList Source = {"3",     "4",  "time", "0",    "0.5", "1", "Temperature (C)",
                            "20.25", "-3", "1E-7", "flag", "7"};

// What one conversion left to judge. runProgram and runInProcess both return it, so a test can
// switch between them without changing its checks.
struct ProgramRun
{
    // None of the tests expects -1, so a run that was never filled in cannot pass for a success or
    // for an expected failure.
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program as a batch job, with no display at all.
ProgramRun runProgram(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these variables inherited, the program could find the developer's desktop and pass
    // here, yet fail in a batch job that has none.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // A fixed locale keeps system messages untranslated and file names in UTF-8, whatever the
    // machine running the tests is set to.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVANT_CONVERTER_PATH), arguments);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one. The limit is 60,000 ms, one minute.
    EXPECT_TRUE(process.waitForFinished(60000));
    return ProgramRun{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                      QString::fromLocal8Bit(process.readAllStandardError())};
}

// Calls the command line code directly, without a new process. It therefore runs with the
// environment, locale and privileges of the caller, which the test of the read-only target relies
// on.
ProgramRun runInProcess(const QStringList& arguments)
{
    // Declared before the streams because they write into its strings: destruction goes in reverse
    // order, so the strings outlive both streams.
    ProgramRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.exitCode = runCommandLine(arguments, out, err);
    return run;
}

// .ksdb -> workbook -> .ksdb keeps every cell; the import adds its two
// empty rows to the row count.
TEST(ConverterCommandLine, RoundTripsThroughWorkbooks)
{
    // Both workbook formats go through the real program, since this is the path a batch job takes.
    for (const QString& format : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        Scratch scratch;
        // Source is a table in file order: 3 columns, 4 rows, then the cells column by column. The
        // first two columns are full, the third holds only "flag" and "7", so 10 of the 12 cells
        // are filled and the trailing gap is tested too.
        const QString source = scratch.writeLines(QStringLiteral("source.ksdb"), Source);
        // The extension is in capitals, as in book.XLSX, while --to gets "xlsx": the check that
        // name and format agree must ignore case.
        const QString book = scratch.path(QStringLiteral("book.") + format.toUpper());
        const QString back = scratch.path(QStringLiteral("back.ksdb"));

        const ProgramRun there = runProgram({"--to", format, source, book});
        ASSERT_EQ(there.exitCode, 0) << there.err.toStdString();
        // A success prints exactly one line on stdout and nothing on stderr, so scripts can count
        // on it.
        EXPECT_EQ(there.out.count(u'\n'), 1) << there.out.toStdString();
        EXPECT_TRUE(there.err.isEmpty());
        // The joined form --to=ksdb is used here and the form with two arguments above, so both
        // spellings are covered.
        const ProgramRun home = runProgram({QStringLiteral("--to=ksdb"), book, back});
        ASSERT_EQ(home.exitCode, 0) << home.err.toStdString();

        const DataTable original = readBack(source);
        const DataTable result = readBack(back);
        EXPECT_EQ(filledCells(result), filledCells(original)) << format.toStdString();
        EXPECT_EQ(result.columnCount(), original.columnCount());
        // For Source that is 4 rows before and 6 after. The added rows are empty, which is why the
        // cells are compared by filledCells and not as whole tables.
        EXPECT_EQ(result.rowCount(), original.rowCount() + 2);
    }
}

// Checks that numbers such as 0.5, -3 and 1E-7 and the header with a blank and brackets survive
// being written as separated text and read again. Only filled cells are compared; the row and
// column counts are left open.
TEST(ConverterCommandLine, RoundTripsThroughCsv)
{
    Scratch scratch;
    const QString source = scratch.writeLines(QStringLiteral("source.ksdb"), Source);
    const QString csv = scratch.path(QStringLiteral("table.CSV"));
    const QString back = scratch.path(QStringLiteral("back.ksdb"));
    const ProgramRun there = runProgram({"--to", "csv", source, csv});
    ASSERT_EQ(there.exitCode, 0) << there.err.toStdString();
    const ProgramRun home = runProgram({"--to", "ksdb", csv, back});
    ASSERT_EQ(home.exitCode, 0) << home.err.toStdString();
    EXPECT_EQ(filledCells(readBack(back)), filledCells(readBack(source)));
}

// A plain text file with one value per line becomes one column. The lines h, 1.5 and 2 give the
// counts 1 and 3, followed by the three cells, with the header counted as a row.
TEST(ConverterCommandLine, TextColumnToKsdb)
{
    Scratch scratch;
    const QString text = scratch.writeLines(QStringLiteral("curve.TXT"), {"h", "1.5", "2"});
    const ProgramRun run =
        runInProcess({"--to", "ksdb", text, scratch.path(QStringLiteral("curve.ksdb"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(linesOf(scratch.path(QStringLiteral("curve.ksdb"))),
              (QStringList{"1", "3", "h", "1.5", "2"}));
}

// The user's --encoding wins over what the bytes suggest, for every kind of
// text input.
TEST(ConverterCommandLine, NamedEncodingReadsTextInputs)
{
    Scratch scratch;
    // Writes raw bytes, because writeLines takes text and these inputs must not be valid UTF-8.
    // The file closes when the lambda returns, so the content is on disk before a conversion reads
    // it.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(scratch.path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const struct
    {
        QString input;
        const char* encoding;
        QStringList lines;
    } cases[] = {
        // "Время" in KOI8-R, all capitals in Windows-1251
        {write("koi8.ksdb", "1\r\n1\r\n\xf7\xd2\xc5\xcd\xd1\r\n"), "KOI8-R", {"1", "1", "Время"}},
        // "Zürich" of an old DOS program
        {write("dos.csv", "Ort;Wert\r\nZ\x81rich;1,5\r\n"),
         "IBM850",
         {"2", "2", "Ort", "Zürich", "Wert", "1.5"}},
        {write("column.txt", "\xe9t\xe9\r\n1\r\n"), "ISO-8859-1", {"1", "2", "été", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        // The cases share one output name, so each later run must replace the earlier result. The
        // expected lines all differ, so a stale file would be noticed.
        const QString out = scratch.path(QStringLiteral("out.ksdb"));
        const ProgramRun run = runInProcess(
            {"--to", "ksdb", QStringLiteral("--encoding=") + c.encoding, c.input, out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(linesOf(out), c.lines);
    }
}

// A data logger's text export under a workbook's name converts as the table it
// is, and a project gives its table.
TEST(ConverterCommandLine, TheContentChoosesTheReader)
{
    Scratch scratch;
    QFile logger(scratch.path(QStringLiteral("Rotronic_2.xls")));
    ASSERT_TRUE(logger.open(QIODevice::WriteOnly));
    logger.write("Time\tHumidity\r\n10:00\t45\r\n");
    // Closing writes out what QFile still buffers. Without it the converter could read an empty
    // file.
    logger.close();
    QStringList project = {"1", "2"};
    for (int line = 3; line <= 33; ++line)
        project.append(QStringLiteral("-1"));
    project.append({"h", "1"});
    const struct
    {
        QString input;
        QStringList written;
    } cases[] = {
        {logger.fileName(), {"2", "2", "Time", "10:00", "Humidity", "45"}},
        {scratch.writeLines(QStringLiteral("p.ksp"), project), {"1", "2", "h", "1"}},
    };
    // The expected lines of the first case show the change of order: the text is read row by row,
    // but the output holds Time and 10:00 first, then Humidity and 45.
    for (const auto& c : cases) {
        const QString out = scratch.path(QStringLiteral("out.ksdb"));
        const ProgramRun run = runInProcess({"--to", "ksdb", c.input, out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(linesOf(out), c.written);
    }
}

// Every failure: a non-zero exit, the reason on stderr, no output file.
TEST(ConverterCommandLine, FailuresExitNonZeroWithTheReason)
{
    Scratch scratch;
    const QString source = scratch.writeLines(QStringLiteral("source.ksdb"), Source);
    const QString bad = scratch.writeLines(QStringLiteral("bad.ksdb"), {"x", "1"});
    const QString unknown = scratch.writeLines(QStringLiteral("table.dat"), {"a"});
    const QString out = scratch.path(QStringLiteral("out.xlsx"));
    // Pairs arguments with the exit code and a fragment that stderr must contain. Code 2 marks a
    // command line that is wrong in itself, such as an unknown option or encoding; code 1 marks
    // trouble with the files, such as a bad header or a missing folder.
    struct Case
    {
        const char* what;
        QStringList arguments;
        int exitCode;
        QString inError;
    } cases[] = {
        {"no format", {source, out}, 2, "--to"},
        {"unknown format", {"--to", "ods", source, out}, 2, "ods"},
        {"format value missing", {"--to"}, 2, "--to"},
        {"one file only", {"--to", "xlsx", source}, 2, "OUTPUT"},
        {"unknown option", {"--to", "xlsx", "--fast", source, out}, 2, "--fast"},
        {"unknown input type", {"--to", "xlsx", unknown, out}, 1, "table.dat"},
        {"missing input", {"--to", "xlsx", scratch.path("none.ksdb"), out}, 1, "none.ksdb"},
        {"bad header", {"--to", "xlsx", bad, out}, 1, "'x' is not a valid integer value"},
        {"workbook name disagrees", {"--to", "xls", source, out}, 1, ".xls"},
        {"missing folder", {"--to", "ksdb", source, scratch.path("no/out.ksdb")}, 1, "out.ksdb"},
        {"unknown encoding", {"--to", "xlsx", "--encoding", "no-such", source, out}, 2, "no-such"},
        {"encoding name missing", {"--to", "xlsx", source, out, "--encoding"}, 2, "--encoding"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runInProcess(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        EXPECT_TRUE(run.out.isEmpty()) << c.what;
        EXPECT_TRUE(run.err.contains(c.inError)) << c.what << ": " << run.err.toStdString();
        // The cases share this path and none may create it, so a file left by one case also fails
        // those after it.
        EXPECT_FALSE(QFileInfo::exists(out)) << c.what;
    }
}

// A read-only target was replaced with exit 0, and as root "/dev/full" was
// turned into a regular file: both must fail with the system's reason.
TEST(ConverterCommandLine, TargetThatCannotBeWrittenFailsWithTheSystemsReason)
{
    // Root may write to files whatever their permission bits say, so this part needs a process
    // without privileges. The lambda describes a failure as text, which the check below compares
    // in the parent, and returns an empty text if all is well.
    const std::string failure = test::inUnprivilegedChild([]() -> std::string {
        Scratch scratch;
        const QString source = scratch.writeLines(QStringLiteral("source.ksdb"), Source);
        const QString readOnly = scratch.writeLines(QStringLiteral("ro.xlsx"), {"old"});
        // Only the file loses its write permission, not the folder. Renaming a new file over it
        // needs just the folder, so a save that works that way would succeed unless the converter
        // looks at the target first. The content check below catches this.
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther);
        const ProgramRun run = runInProcess({"--to", "xlsx", source, readOnly});
        if (run.exitCode != 1 || !run.err.contains(QStringLiteral("Permission denied")))
            return "exit " + std::to_string(run.exitCode) + ": " + run.err.toStdString();
        if (linesOf(readOnly) != QStringList{"old"})
            return "the read-only file changed";
        return {};
    });
    EXPECT_EQ(failure, "");

    Scratch scratch;
    const QString source = scratch.writeLines(QStringLiteral("source.ksdb"), Source);
    // /dev/full can be opened, but writing to it fails for lack of space, so the error appears
    // only once data goes out.
    const ProgramRun run = runInProcess({"--to", "ksdb", source, "/dev/full"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("No space left on device")))
        << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists());
    // A save that renames a temporary over the target would leave a regular file here in place of
    // the device.
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
}

// Path of a sample workbook in the source tree. KORVANT_SOURCE_DIR must be a string literal, since
// it is joined to the rest at compile time.
QString realWorkbook(const char* name)
{
    return QStringLiteral(KORVANT_SOURCE_DIR "/tests/workbook/data/real/") +
           QString::fromUtf8(name);
}

// A file that cannot be opened gives the same result as an empty one. A caller that has to tell
// them apart must check the file itself.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "--to xlsx multi.xlsx multi.xlsx" replaced a two-sheet workbook by one sheet, and
// "--to ksdb w.xlsx w.xlsx" wrote text into the workbook: the output is never the input,
// whatever name or link leads to it.
TEST(ConverterCommandLine, OutputThatIsTheInputIsRefused)
{
    Scratch scratch;
    const QString book = scratch.path(QStringLiteral("multi.xlsx"));
    ASSERT_TRUE(QFile::copy(realWorkbook("ejs_1904_b2.xlsx"), book));
    const QByteArray before = bytesOf(book);
    ASSERT_EQ(QFile::link(book, scratch.path(QStringLiteral("link.xlsx"))), true);
    // A hard link is a second name for the same file, with no link to resolve. Comparing paths,
    // even resolved ones, cannot reveal it; the identity of the file has to be compared.
    ASSERT_EQ(::link(QFile::encodeName(book).constData(),
                     QFile::encodeName(scratch.path(QStringLiteral("hard.csv"))).constData()),
              0);
    for (const QStringList& arguments :
         {QStringList{"--to", "xlsx", book, book}, QStringList{"--to", "ksdb", book, book},
          QStringList{"--to", "xlsx", book, scratch.path(QStringLiteral("link.xlsx"))},
          QStringList{"--to", "csv", book, scratch.path(QStringLiteral("hard.csv"))}}) {
        const ProgramRun run = runInProcess(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("It is the file being read")))
            << run.err.toStdString();
        // The refusal must come before the output is opened for writing, as even a failed run
        // could otherwise have emptied the input.
        EXPECT_EQ(bytesOf(book), before) << arguments.join(u' ').toStdString();
    }
}

// A Latin-1 name ("caf\xE9.ksdb" from an old archive) was "No such file or
// directory" as the input, and an output so named was saved under another name.
TEST(ConverterCommandLine, NamesThatAreNoUtf8ReadWriteAndRefuseByTheirBytes)
{
    Scratch scratch;
    const QString source = scratch.writeLines(QStringLiteral("source.ksdb"), Source);
    // Read before the rename, because the path in source no longer exists afterwards.
    const DataTable original = readBack(source);
    // From here on names are built as bytes. A lone E9 byte is not valid UTF-8, so a detour
    // through ordinary text could change it.
    const QByteArray folder = QFile::encodeName(QFileInfo(source).absolutePath()) + '/';
    ASSERT_EQ(::rename(QFile::encodeName(source).constData(), folder + "caf\xE9.ksdb"), 0);
    const auto run = [](const QList<QByteArray>& arguments) {
        return test::runWithRawArguments(QStringLiteral(KORVANT_CONVERTER_PATH), arguments);
    };

    const test::RawRun there =
        run({"--to", "xlsx", folder + "caf\xE9.ksdb", folder + "book\xFF.xlsx"});
    ASSERT_EQ(there.status, 0) << there.err.toStdString();
    // Messages show such a byte as the four characters \xE9, so the output stays readable text
    // while the file on disk keeps the real byte.
    EXPECT_TRUE(there.out.contains("caf\\xE9.ksdb\" to \"" + folder + "book\\xFF.xlsx\""))
        << there.out.toStdString();
    const test::RawRun home =
        run({"--to", "ksdb", folder + "book\xFF.xlsx", folder + "back\xE9.ksdb"});
    ASSERT_EQ(home.status, 0) << home.err.toStdString();
    EXPECT_EQ(filledCells(readBack(fileNameFromBytes(folder + "back\xE9.ksdb"))),
              filledCells(original));

    const QByteArray before = bytesOf(fileNameFromBytes(folder + "caf\xE9.ksdb"));
    const test::RawRun over =
        run({"--to", "ksdb", folder + "caf\xE9.ksdb", folder + "caf\xE9.ksdb"});
    EXPECT_EQ(over.status, 1);
    EXPECT_TRUE(over.err.contains("caf\\xE9.ksdb\". It is the file being read"))
        << over.err.toStdString();
    EXPECT_EQ(bytesOf(fileNameFromBytes(folder + "caf\xE9.ksdb")), before);

    const test::RawRun missing = run({"--to", "ksdb", folder + "gone\xE9.ksdb", folder + "x.ksdb"});
    EXPECT_EQ(missing.status, 1);
    // The whole text is compared: the reason appears once, with the escaped name and nothing else
    // around it.
    EXPECT_EQ(missing.err,
              "Cannot open file \"" + folder + "gone\\xE9.ksdb\". No such file or directory\n");

    // Every file has the name it was given, and nothing else is left.
    EXPECT_EQ(test::namesIn(QFileInfo(source).absolutePath()),
              (QList<QByteArray>{"back\xE9.ksdb", "book\xFF.xlsx", "caf\xE9.ksdb"}));
    test::removeFilesIn(QFileInfo(source).absolutePath());
}

// The fault: .xlsm and .xltx were refused by their names, though their
// content is an ordinary workbook.
TEST(ConverterCommandLine, WorkbooksOfAnyNameAreReadByTheirContent)
{
    for (const char* name : {"roo_1904_base.xlsm", "xw_macro01.xlsm", "poi_test_template.xltx",
                             "php_data.ods", "sj_rk_numbers.xlsb"}) {
        SCOPED_TRACE(name);
        Scratch scratch;
        // The folder is new for each workbook, so the output compared below cannot come from an
        // earlier one.
        const QString out = scratch.path(QStringLiteral("out.ksdb"));
        const ProgramRun run = runProgram({"--to", "ksdb", realWorkbook(name), out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The expected result lies beside the sample, its full name followed by .expected.ksdb.
        // Comparing bytes also covers line ends and the row count.
        EXPECT_EQ(bytesOf(out), bytesOf(realWorkbook(name) + ".expected.ksdb"));
    }
}

// The fault: a line break inside a cell became a line of the data base, so
// every value after it moved by one.
TEST(ConverterCommandLine, LineBreaksInACellBecomeBlanksAndAreReportedOnce)
{
    Scratch scratch;
    const QString out = scratch.path(QStringLiteral("out.ksdb"));
    const ProgramRun run =
        runInProcess({"--to", "ksdb", realWorkbook("sj_CRLFR9_dimensions_65536.XLS"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(
        QStringLiteral("2 columns, 4 rows; 2 cells held line breaks, written as blanks\n")))
        << run.out.toStdString();
    const QStringList lines = linesOf(out);
    EXPECT_EQ(lines.count(QStringLiteral("abc def")), 2) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.size(), 2 + 4); // the counts and the four filled cells
}

// The fault: every export beyond what an .xls holds said only "The
// workbook could not be saved."
TEST(ConverterCommandLine, ExportBeyondTheFormatSaysWhichLimit)
{
    Scratch scratch;
    DataTable wide;
    // One row of 300 columns. Reading the .xlsx back adds two empty rows, which is why the message
    // expected below speaks of 3 rows.
    for (int c = 0; c < 300; ++c)
        wide.setCell(c, 0, QString::number(c));
    const QString tooWide = scratch.path(QStringLiteral("wide.xlsx"));
    ASSERT_NO_THROW(ExportWorkbook(wide, tooWide));
    DataTable longCell;
    longCell.setCell(0, 0, QString(40000, u'x'));
    // Saved as .ksdb because 40,000 characters exceed the 32,767 of a workbook cell, so no
    // workbook could carry this input.
    const QString tooLong = scratch.path(QStringLiteral("long.ksdb"));
    writeKsdb(longCell, tooLong);
    struct Case
    {
        QString input;
        const char* format;
        QString inError;
    } cases[] = {
        {tooWide, "xls",
         "An .xls holds at most 65,536 rows and 256 columns, this table has 3 rows and 300 "
         "columns: save it as .xlsx."},
        {tooLong, "xls", "A cell of an .xls holds at most 32,767 characters"},
        {tooLong, "xlsx", "A cell of an .xlsx holds at most 32,767 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inError.toStdString());
        const QString out = scratch.path(QStringLiteral("out.") + c.format);
        // Two cases write to out.xls. Removing it first keeps a file wrongly left by one case from
        // failing the next.
        QFile::remove(out);
        const ProgramRun run = runInProcess({"--to", c.format, c.input, out});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.inError)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(out)) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// Killed in the middle of a large conversion, the converter left its hidden
// temporaries (90 MB for a million rows) beside the target for good.
TEST(ConverterCommandLine, NextSaveClearsWhatAKilledConversionLeft)
{
    Scratch scratch;
    QStringList lines{"1", "100000", "value"};
    // With the header this makes 100,000 rows, as the second line says. The values run from 0.001
    // to 99.999 without repeats, so the workbook grows well past the limit set below.
    for (int r = 1; r < 100000; ++r)
        lines.append(QString::number(r * 0.001, 'f', 3));
    const QString source = scratch.writeLines(QStringLiteral("big.ksdb"), lines);
    const QString target = scratch.path(QStringLiteral("out.xlsx"));
    const QDir folder(scratch.path({}));
    // Lists the folder afresh at each call. The names start with a dot, so without QDir::Hidden
    // the list would stay empty and the last check would prove nothing.
    const auto temporaries = [&] {
        return folder.entryList({QStringLiteral(".out.xlsx~*")}, QDir::Files | QDir::Hidden);
    };

    // The system kills the converter the moment a file it writes passes
    // 256 KiB, whatever the machine's speed: in the middle of the workbook,
    // with no chance to clean up, as a kill from outside would.
    QProcess converter;
    // Runs in the child between fork and exec, so the limits bind the converter and not the test
    // process, which saves a file itself later.
    converter.setChildProcessModifier([] {
        const rlimit fileSize{256 * 1024, 256 * 1024};
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        setrlimit(RLIMIT_CORE, &noCore);
        // A program started with this signal ignored would get a write error instead, could clean
        // up and would exit normally. Ignored signals are inherited through exec, so the default
        // action is restored here.
        std::signal(SIGXFSZ, SIG_DFL);
    });
    converter.start(QStringLiteral(KORVANT_CONVERTER_PATH), {"--to", "xlsx", source, target});
    ASSERT_TRUE(converter.waitForFinished(120000));
    ASSERT_EQ(converter.exitStatus(), QProcess::CrashExit)
        << "exit " << converter.exitCode() << ": "
        << converter.readAllStandardError().toStdString();
    // The test depends on this: without leftovers, the check after the second save would pass
    // without showing anything.
    ASSERT_FALSE(temporaries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));

    const QString small = scratch.writeLines(QStringLiteral("small.ksdb"), Source);
    // Saves to the same target name, since the leftovers carry that name. It runs in the test
    // process, where no file size limit applies.
    const ProgramRun run = runInProcess({"--to", "xlsx", small, target});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(temporaries(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(target));
}

#ifndef KORVANT_WITH_ADDRESS_SANITIZER
// A device named as a data base or a text file was read until the memory ran
// out, and the program said only "std::bad_alloc".
TEST(ConverterCommandLine, EndlessInputsEndInAnErrorThatNamesTheFile)
{
    Scratch scratch;
    const std::pair<const char*, const char*> inputs[] = {{"/dev/zero", "zero.ksdb"},
                                                          {"/dev/urandom", "noise.txt"}};
    for (const auto& [device, name] : inputs) {
        SCOPED_TRACE(name);
        // The devices have no extension, so a link supplies the name that marks one as a data base
        // and the other as text. Zero bytes form one line without end, random bytes form lines
        // without number.
        const QString input = scratch.path(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::link(QString::fromLatin1(device), input));
        const test::LimitedRun run = test::runWithLimitedMemory(
            QStringLiteral(KORVANT_CONVERTER_PATH),
            {"--to", "csv", input, scratch.path(QStringLiteral("out.csv"))});
        ASSERT_TRUE(run.ended);
        // A normal exit shows that the program handled the lack of memory itself and was not ended
        // by a signal.
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.code, 1) << run.said.toStdString();
        EXPECT_TRUE(
            run.said.contains(QStringLiteral("Out of memory while reading file \"%1\"").arg(input)))
            << run.said.toStdString();
    }
}
#endif

// Decides between the command line and the window by the options alone. A bare file name, as a
// double click passes it, must not start a conversion, and neither must an empty argument list.
TEST(ConverterCommandLine, ChosenOnlyByItsOptions)
{
    EXPECT_FALSE(isCommandLineMode({}));
    EXPECT_FALSE(isCommandLineMode({"data.ksdb"}));
    EXPECT_TRUE(isCommandLineMode({"--to", "ksdb", "a.xlsx", "b.ksdb"}));
    EXPECT_TRUE(isCommandLineMode({"--to=xls", "a.ksdb", "b.xls"}));
    EXPECT_TRUE(isCommandLineMode({"--help"}));
}

} // namespace
} // namespace korvant::converter
