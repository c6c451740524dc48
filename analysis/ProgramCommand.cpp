// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ProgramCommand.h"

namespace korvant {

ProgramCommand parseProgramCommand(const QStringList& arguments)
{
    using Kind = ProgramCommand::Kind;
    ProgramCommand command;
    // A first argument that is no option names a file to open, as always.
    if (arguments.isEmpty() || !arguments.first().startsWith(QLatin1String("--")))
        return command;
    if (arguments == QStringList{QStringLiteral("--help")}) {
        command.kind = Kind::Help;
        return command;
    }
    command.kind = Kind::WrongUsage;
    bool haveName = false;
    bool haveFormat = false;
    QStringList projects;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--save-pictures") && hasValue && !haveName) {
            command.name = arguments[++i];
            haveName = !command.name.isEmpty();
            if (!haveName)
                return command;
        } else if (argument == QLatin1String("--format") && hasValue && !haveFormat) {
            const auto format = pictureFormatNamed(arguments[++i]);
            if (!format)
                return command;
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
    return QStringLiteral(
        "Usage:\n"
        "  KORVANT_system [FILE]\n"
        "      Starts the program; FILE (.ksdb, .txt, .csv, .xls, .xlsx, .xlsm, .xltx, .xlsb,\n"
        "      .ods or .ksp) is opened at start.\n"
        "  KORVANT_system --save-pictures NAME [--format bmp|png|svg|pdf] PROJECT.ksp\n"
        "      Opens the project, replays its constructions and writes the graph, the phase\n"
        "      portrait and the pseudo-phase portrait as NAME.EXT, NAME-pp.EXT and\n"
        "      NAME-ppp.EXT (default format bmp), without a window or a display.\n"
        "  KORVANT_system --help\n"
        "      Prints this text.\n");
}

} // namespace korvant
