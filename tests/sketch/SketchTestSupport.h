// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sketch/Main.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QAction>
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvant::sketch::test {

// A fresh main window, shown on the offscreen platform, with a scripted
// dialog runner and a temporary folder for the files it writes.
class SketchWindowTest : public testing::Test
{
protected:
    SketchWindowTest();
    ~SketchWindowTest() override;

    QAction* action(const char* name) const;
    template <class T> T* child(const char* name) const
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The messages shown so far, as their texts.
    QStringList messageTexts() const;

    QTemporaryDir dir;
    ScriptedDialogRunner runner;
    std::unique_ptr<TForm1> form;
};

// The file's lines, split at CR LF; fails when a line is not ended by CR LF.
QStringList readCrLfLines(const QString& path);

// The curve file's lines for a title and heights.
QStringList expectedLines(const QString& title, const std::vector<int>& heights);

} // namespace korvant::sketch::test
