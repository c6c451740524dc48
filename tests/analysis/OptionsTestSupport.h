// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AnalysisTestSupport.h"
#include "analysis/Options.h"
#include "platform/core/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace korvant::test {

using StoredValues = std::vector<std::pair<const char*, const char*>>;

// The eleven display values as a first close stores them.
inline StoredValues defaultValues()
{
    return {{"HT", "dword:00000000"},
            {"GraphLegend", "dword:00000001"},
            {"Graph3D", "dword:00000000"},
            {"PPLegend", "dword:00000000"},
            {"PPPLegend", "dword:00000000"},
            {"GraphLineTypeThin", "dword:00000001"},
            {"GraphLineTypeFat", "dword:00000000"},
            {"PPLineTypeThin", "dword:00000001"},
            {"PPLineTypeFat", "dword:00000000"},
            {"PPPLineTypeThin", "dword:00000001"},
            {"PPPLineTypeFat", "dword:00000000"}};
}

// The defaults with some values changed ("" leaves a value out).
inline StoredValues withValues(const StoredValues& changes, StoredValues values = defaultValues())
{
    for (const auto& [name, value] : changes) {
        bool found = false;
        for (auto& entry : values)
            if (QByteArray(entry.first) == name) {
                entry.second = value;
                found = true;
            }
        if (!found)
            values.emplace_back(name, value);
    }
    return values;
}

// A main window whose settings and language files lie in a folder of the
// test's own, started and closed as the program does.
class OptionsTest : public testing::Test
{
protected:
    QString settingsPath() const { return dir.filePath(QStringLiteral("settings.reg")); }
    QString languages() const { return dir.filePath(QStringLiteral("Languages")); }

    // The program's key holding the values, in their order.
    void store(const StoredValues& values, const QByteArray& extra = {}) const
    {
        QByteArray text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SoftWare\\Korvant System]\r\n";
        for (const auto& [name, value] : values)
            if (*value)
                text += '"' + QByteArray(name) + "\"=" + value + "\r\n";
        text += extra;
        writeFile(settingsPath(), text);
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    static QByteArray readFile(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Builds the window, points it at this test's files and shows it.
    TForm1& start(const QString& languageFolder = {})
    {
        form = std::make_unique<TForm1>(runner);
        form->Form4->settingsFiles = {settingsPath(),
                                      dir.filePath(QStringLiteral("no-default.reg"))};
        if (!languageFolder.isEmpty())
            form->Form4->languageFolder = languageFolder;
        form->show();
        return *form;
    }

    void closeWindow() { form->close(); }

    TForm4& options() { return *form->Form4; }

    QStringList errors() const
    {
        QStringList texts;
        for (const ShownMessage& message : runner.messages)
            if (message.icon == MessageIcon::Error)
                texts.append(message.text);
        return texts;
    }

    QString storedLanguage() const
    {
        return SettingsStore(settingsPath()).readString(TForm4::SettingsKey, u"Languages");
    }

    QTemporaryDir dir;
    ScriptedDialogRunner runner;
    std::unique_ptr<TForm1> form;
};

} // namespace korvant::test
