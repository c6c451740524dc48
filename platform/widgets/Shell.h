// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace korvant {

// The desktop's opening of a document with the default program for its type.
// Replaceable, so tests see the path asked for without a desktop.
class Shell
{
public:
    virtual ~Shell() = default;
    // False when the desktop could not hand the file on; callers may ignore it.
    virtual bool openDocument(QWidget* owner, const QString& path) = 0;
};

// The desktop's own: the default program of the file's type.
std::unique_ptr<Shell> makeDesktopShell();

} // namespace korvant
