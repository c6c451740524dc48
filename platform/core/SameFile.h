// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvant {

// Whether both paths name one existing file (the same device and inode, links followed),
// so that writing the one would destroy the other before it is read.
bool isSameFile(const QString& a, const QString& b);

// Throws the file error for `output` when it is the file `input`:
// Cannot create file "OUTPUT". It is the file being read ("INPUT"); choose another name.
void refuseOutputOverInput(const QString& input, const QString& output);

} // namespace korvant
