// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace korvant {

// One named value of a settings key, with the type it was stored with.
struct SettingsValue
{
    enum class Type
    {
        String,
        Integer, // 32 bits, stored as dword:XXXXXXXX
        Other,   // any other registry type, kept as written (hex:..., hex(b):...)
    };

    QString name;
    Type type = Type::String;
    QString text;             // String: the text; Other: what follows "="
    std::uint32_t number = 0; // Integer
};

struct SettingsKey
{
    QString path; // HKEY_CURRENT_USER\SoftWare\...
    std::vector<SettingsValue> values;
};

// The keys of a settings file in the order they were written. Key paths and
// value names match without regard to case, as the registry's do.
struct SettingsTree
{
    std::vector<SettingsKey> keys;

    SettingsKey* findKey(QStringView path);
    const SettingsKey* findKey(QStringView path) const;
    SettingsKey& addKey(const QString& path);
};

// What was read from a settings file: every valid entry, and the problems
// found on the way (the first one is what the user is told).
struct SettingsParse
{
    SettingsTree tree;
    QStringList problems;
};

// The registry-export syntax: "REGEDIT4", sections "[KEY]", lines
// "NAME"="TEXT", "NAME"=dword:XXXXXXXX or "NAME"=hex...:..., comments after
// ";". An invalid line is skipped and noted; everything valid around it is
// kept. A value or key written twice keeps its first appearance.
SettingsParse parseSettingsText(QStringView text);
// The same for a file's bytes in any of the text files' encodings. Only the
// first MaxSettingsBytes bytes are read; more is a problem.
inline constexpr qsizetype MaxSettingsBytes = 1024 * 1024;
SettingsParse parseSettingsBytes(QByteArrayView bytes);
// The file's lines, ready to be written.
QStringList settingsLines(const SettingsTree& tree);

// One pass over the settings file, made for one read or write and dropped
// at its end (the registry access object of the classic program). Nothing
// holds the file open between passes.
class SettingsStore
{
public:
    // Reads the file; a missing file is an empty store. An unreadable or
    // invalid file keeps what could be read and tells it in problem().
    explicit SettingsStore(QString path);

    const QString& path() const { return path_; }
    // The first problem of reading the file, empty when there was none.
    QString problem() const;

    bool keyExists(QStringView key) const;
    // "" for a value that is not there; RegistryError for another type.
    QString readString(QStringView key, QStringView name) const;
    // True for any integer but 0. RegistryError "Failed to get data for
    // 'NAME'" for a missing value, "Invalid data type for 'NAME'" for
    // another type.
    bool readBool(QStringView key, QStringView name) const;
    // Writes into an existing key, replacing the value of the same name
    // (whatever its type); RegistryError when the key does not exist.
    void writeString(QStringView key, const QString& name, const QString& value);
    void writeBool(QStringView key, const QString& name, bool value);
    // Makes the key when the file lacks it (a file that could not be read
    // at all is never replaced: its keys are unknown, not missing).
    void createKey(const QString& key);
    // False when the file is there but could not be read.
    bool readable() const { return openFailure_.isEmpty(); }
    // Stores the whole file at once: another program reading it, or saving
    // at the same moment, finds one complete file. Throws FileError.
    void save() const;

private:
    const SettingsValue* find(QStringView key, QStringView name) const;
    SettingsValue& place(QStringView key, const QString& name);

    QString path_;
    QString openFailure_; // the file is there but cannot be read
    SettingsParse contents_;
};

} // namespace korvant
