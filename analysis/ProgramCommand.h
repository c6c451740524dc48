// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/PictureFormat.h"

#include <QString>
#include <QStringList>

namespace korvant {

// What the analysis program was asked to do by its command line.
struct ProgramCommand
{
    enum class Kind
    {
        Start,        // the window, opening the first argument when it names a file
        Help,         // --help: the usage on standard output
        WrongUsage,   // the usage on standard error, exit status 2
        SavePictures, // --save-pictures NAME [--format F] PROJECT.ksp
    };
    Kind kind = Kind::Start;
    // Why a wrong usage is wrong, where more than the usage can say it.
    QString reason;
    QString name;
    PictureFormat format = PictureFormat::Bmp;
    QString project;
};

// The arguments without the program's name.
ProgramCommand parseProgramCommand(const QStringList& arguments);

// The usage of every command-line form, one form a line.
QString programUsage();

} // namespace korvant
