// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisTestSupport.h"

#include "analysis/ProgramCommand.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace korvant {
namespace {

using Kind = ProgramCommand::Kind;

TEST(ProgramCommandLine, FormsAndWrongUsage)
{
    struct Case
    {
        QStringList arguments;
        Kind kind;
        QString name;
        PictureFormat format;
        QString project;
    };
    const PictureFormat bmp = PictureFormat::Bmp;
    const Case cases[] = {
        {{}, Kind::Start, {}, bmp, {}},
        {{"data.ksdb"}, Kind::Start, {}, bmp, {}},
        {{"--help"}, Kind::Help, {}, bmp, {}},
        {{"--save-pictures", "out/graph", "p.ksp"}, Kind::SavePictures, "out/graph", bmp, "p.ksp"},
        {{"--save-pictures", "g", "--format", "svg", "p.ksp"},
         Kind::SavePictures,
         "g",
         PictureFormat::Svg,
         "p.ksp"},
        {{"--format", "pdf", "--save-pictures", "g", "p.ksp"},
         Kind::SavePictures,
         "g",
         PictureFormat::Pdf,
         "p.ksp"},
        {{"--save-pictures", "g", "--format", "png", "p.ksp"},
         Kind::SavePictures,
         "g",
         PictureFormat::Png,
         "p.ksp"},
        // Wrong usage: a missing or doubled part, an unknown format or option.
        {{"--save-pictures", "g"}, Kind::WrongUsage, {}, bmp, {}},
        {{"--save-pictures"}, Kind::WrongUsage, {}, bmp, {}},
        {{"--save-pictures", "", "p.ksp"}, Kind::WrongUsage, {}, bmp, {}},
        {{"--save-pictures", "g", "p.ksp", "q.ksp"}, Kind::WrongUsage, {}, bmp, {}},
        {{"--save-pictures", "g", "--format", "jpg", "p.ksp"}, Kind::WrongUsage, {}, bmp, {}},
        {{"--save-pictures", "g", "--format", "BMP", "p.ksp"}, Kind::WrongUsage, {}, bmp, {}},
        {{"--save-pictures", "g", "--format"}, Kind::WrongUsage, {}, bmp, {}},
        {{"--save-pictures", "g", "--verbose", "p.ksp"}, Kind::WrongUsage, {}, bmp, {}},
        {{"--help", "p.ksp"}, Kind::WrongUsage, {}, bmp, {}},
        {{"--version"}, Kind::WrongUsage, {}, bmp, {}},
    };
    for (const Case& c : cases) {
        const ProgramCommand command = parseProgramCommand(c.arguments);
        const std::string shown = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.kind, c.kind) << shown;
        if (c.kind == Kind::SavePictures) {
            EXPECT_EQ(command.name, c.name) << shown;
            EXPECT_EQ(command.format, c.format) << shown;
            EXPECT_EQ(command.project, c.project) << shown;
        }
    }
}

// The program itself, as a user's shell or a report script runs it: without
// a display, with exit statuses and messages to check.
class PicturesCommand : public testing::Test
{
protected:
    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList& arguments)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name)); // no display at all
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        program.setProcessEnvironment(env);
        program.start(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KORVANT_system")),
            arguments);
        Run result;
        if (!program.waitForFinished(60000))
            return result;
        result.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        result.out = QString::fromLocal8Bit(program.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(program.readAllStandardError());
        return result;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PicturesCommand, HelpAndWrongUsage)
{
    const Run help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    for (const char* form : {"--save-pictures NAME [--format bmp|png|svg|pdf] PROJECT.ksp",
                             "KORVANT_system [FILE]", "--help"})
        EXPECT_TRUE(help.out.contains(QLatin1String(form))) << form;

    const Run wrong = run({QStringLiteral("--save-pictures"), path("g")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_EQ(wrong.err, help.out);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Each error: exit status 1 and one line that names the file and the reason.
TEST_F(PicturesCommand, ErrorsAreOneLineNamingTheFile)
{
    QFile data(path("table.ksdb"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("1\r\n2\r\nt\r\n1\r\n");
    data.close();
    QDir(dir.path()).mkdir(QStringLiteral("folder.ksp"));
    struct Case
    {
        QString project;
        QString reason;
    };
    const Case cases[] = {
        {path("missing.ksp"), QStringLiteral("No such file or directory")},
        {path("table.ksdb"), QStringLiteral("not a project")},
        {path("folder.ksp"), QStringLiteral("not a project")},
    };
    for (const Case& c : cases) {
        const Run result = run({QStringLiteral("--save-pictures"), path("g"), c.project});
        EXPECT_EQ(result.status, 1) << c.project.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count(u'\n'), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.project)) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.reason)) << result.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("g.bmp")));
}

} // namespace
} // namespace korvant
