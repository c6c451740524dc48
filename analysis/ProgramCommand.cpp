// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ProgramCommand.h"

#include "table/formats/FormatTable.h"

namespace korvant {

// Turns the command line into a ProgramCommand and composes the usage text. Parsing goes once
// through the arguments, collecting options and project names, and calls the command a picture job
// only after the whole line has passed. The usage takes its file extensions from the format table,
// so a new format appears there without a change here.
ProgramCommand parseProgramCommand(const QStringList& arguments)
{
    using Kind = ProgramCommand::Kind;
    ProgramCommand command;
    // A first argument that is no option names a file to open, as always.
    if (arguments.isEmpty() || !arguments.first().startsWith(QLatin1String("--")))
        return command;
    // Only a lone --help matches; with anything after it the line ends as a wrong usage.
    if (arguments == QStringList{QStringLiteral("--help")}) {
        command.kind = Kind::Help;
        return command;
    }
    // Wrong usage is assumed from here on, so each early return below reports it without further
    // work.
    command.kind = Kind::WrongUsage;
    bool haveName = false;
    bool haveFormat = false;
    QStringList projects;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // A repeated option, or one with no value after it, fails this test and is rejected by the
        // general "--" branch. The value itself may begin with dashes, since it is consumed here
        // unexamined.
        if (argument == QLatin1String("--save-pictures") && hasValue && !haveName) {
            command.name = arguments[++i];
            haveName = !command.name.isEmpty();
            if (!haveName)
                return command;
        } else if (argument == QLatin1String("--format") && hasValue && !haveFormat) {
            const QString& named = arguments[++i];
            const auto format = pictureFormatNamed(named);
            if (!format) {
                command.reason =
                    QStringLiteral(
                        "The picture format \"%1\" is unknown: give bmp, png, svg or pdf.")
                        .arg(named);
                return command;
            }
            command.format = *format;
            haveFormat = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return command;
        } else {
            projects.append(argument);
        }
    }
    if (!haveName || projects.size() != 1 || projects.first().isEmpty())
        return command;
    command.project = projects.first();
    command.kind = Kind::SavePictures;
    return command;
}

QString programUsage()
{
    // Every kind of file the program opens, as the format table has them, in lines that fit
    // a terminal.
    QString files = QStringLiteral("      Starts the program; FILE is opened at start:");
    // Index in files where the current line begins, so that size minus lineStart is that line's
    // length.
    qsizetype lineStart = 0;
    for (const FileFormat& format : FormatTable().formats()) {
        for (const QString& extension : format.extensions) {
            // The 2 counts the blank and the dot. On a line of 76 characters "csv" would make 81,
            // so it moves to the next line.
            if (files.size() - lineStart + extension.size() + 2 > 78) {
                files += QStringLiteral("\n     ");
                // Steps back over the five blanks to just after the line break: a text of 76
                // characters grows to 82, and the line starts at 77.
                lineStart = files.size() - 5;
            }
            files += QStringLiteral(" .") + extension;
        }
    }
    return QStringLiteral("Usage:\n"
                          "  KORVANT_system [FILE]\n") +
           files +
           QStringLiteral(
               "\n"
               "  KORVANT_system --save-pictures NAME [--format bmp|png|svg|pdf] PROJECT.ksp\n"
               "      Opens the project, replays its constructions and writes the graph, the "
               "phase\n"
               "      portrait and the pseudo-phase portrait as NAME.EXT, NAME-pp.EXT and\n"
               "      NAME-ppp.EXT (default format bmp), without a window or a display.\n"
               "  KORVANT_system --help\n"
               "      Prints this text.\n");
}

} // namespace korvant
