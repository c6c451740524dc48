// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

struct zip;
struct zip_file;

namespace korvant {

class ZipArchive;

// One part of the archive, read front to back.
class ZipEntry
{
public:
    ZipEntry(ZipEntry&&) noexcept;
    ZipEntry& operator=(ZipEntry&&) noexcept;
    ~ZipEntry();

    const QString& name() const { return name_; }
    // Up to size bytes; 0 at the end. Throws the workbook error for a damaged
    // part or one that inflates beyond its stated size.
    std::int64_t read(char* data, std::int64_t size);
    // What is left of the part, read to its end (the part inflated at once
    // is handed over without a copy).
    QByteArray readAll();

private:
    friend class ZipArchive;
    struct Closer
    {
        void operator()(zip_file* file) const;
    };
    ZipEntry(const QString& path, const QString& name, zip_file* file, std::int64_t size);
    // Inflates the part at once where it is compressed as usual (its size
    // passed the archive's budget already); reads then copy from it. Leaves the stream to a part
    // that does not inflate to its stated size and checksum, which then tells why where the fault
    // lies.
    void inflateWhole(zip* archive, std::uint64_t index);

    QString path_;
    QString name_;
    std::unique_ptr<zip_file, Closer> file_;
    std::int64_t size_ = 0;
    std::int64_t done_ = 0;
    QByteArray whole_; // the part inflated at once, until it is read
    bool fromWhole_ = false;
};

// Read-only access to a zip container. The parts opened together may
// inflate to no more than a budget of bytes, so a crafted archive cannot
// exhaust memory or disk; names are looked up inside the archive only.
class ZipArchive
{
public:
    // Throws the workbook error naming path for a file that is no zip.
    ZipArchive(const QString& path, std::int64_t inflateBudget);
    // The same over bytes in memory; path only names them in errors.
    ZipArchive(const QByteArray& bytes, const QString& path, std::int64_t inflateBudget);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Part names compare without regard to case.
    bool contains(const QString& name) const;
    // The size a part states for itself inflated (0 for a missing part); a
    // part that inflates beyond it is refused as it is read.
    std::int64_t statedSize(const QString& name) const;
    // Throws the workbook error for a missing part or one beyond the budget.
    // A part opened again is not counted again.
    ZipEntry open(const QString& name);

private:
    struct Closer
    {
        void operator()(zip* archive) const;
    };
    const QSet<QString>& twiceListed();
    QString path_;
    QByteArray bytes_; // what an archive in memory reads from
    std::unique_ptr<zip, Closer> archive_;
    std::int64_t budget_ = 0; // what is left of it
    std::int64_t limit_ = 0;  // the whole budget, for the message
    QSet<std::int64_t> counted_;
    // Names (lower case) that more than one entry has, found on first use.
    std::optional<QSet<QString>> twiceListed_;
};

} // namespace korvant
