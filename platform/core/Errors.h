// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <new>
#include <stdexcept>

namespace korvant {

// Base of every error a command can raise; the handler guard shows its text
// in the standard error box.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Text that is not a number: "'abc' is not a valid floating point value".
class ConvertError : public Error
{
public:
    using Error::Error;
};

// A file that cannot be opened, read, created or written.
class FileError : public Error
{
public:
    using Error::Error;
    // Cannot open file "PATH". <reason>
    static FileError cannotOpen(const QString& path, const QString& reason);
    // Cannot create file "PATH". <reason>
    static FileError cannotCreate(const QString& path, const QString& reason);
    // Out of memory while DOING file "PATH".
    static FileError outOfMemory(const QString& path, const QString& doing);
};

// work(), with running out of memory on the way turned into an error that
// names the file and what was being done with it ("reading", "writing").
template <typename Work>
decltype(auto) namingMemory(const QString& path, const QString& doing, Work&& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throw FileError::outOfMemory(path, doing);
    }
}

// A list or table index outside its bounds: "List index out of bounds (51)".
class IndexError : public Error
{
public:
    explicit IndexError(qint64 index);
};

// A malformed file or a source beyond the table's limits.
class FormatError : public Error
{
public:
    using Error::Error;
};

// A settings store problem: "Failed to get data for 'HT'", "Invalid data type for 'HT'".
class RegistryError : public Error
{
public:
    using Error::Error;
};

// A text as a message quotes it: at most QuotedLength characters, then "…",
// control characters (binary bytes) as U+FFFD, so that a huge or binary line
// never fills a message box.
inline constexpr qsizetype QuotedLength = 60;
QString quotedPiece(QStringView text);

} // namespace korvant
