// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvant {

// Where the analysis program's settings live: the user's own file, and the
// default one shipped with the program that a first start copies into place
// (as an installer's per-user step would).
struct SettingsFiles
{
    QString user;     // $XDG_CONFIG_HOME/korvant/settings.reg, else ~/.config/...
    QString defaults; // shipped with the program

    // The user's file in the standard place, with the given default.
    static SettingsFiles standard(const QString& defaults);

    // Copies the default file to the user's place when the user has no file
    // yet and the default exists. An existing user file is never touched.
    // Throws FileError when the copy cannot be written.
    void provideUserFile() const;
};

} // namespace korvant
