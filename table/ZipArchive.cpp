// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ZipArchive.h"

#include "platform/core/FileName.h"
#include "table/WorkbookError.h"

#include <QFile>
#include <cstring>
#include <libdeflate.h>
#include <limits>
#include <memory>
#include <utility>
#include <zip.h>

namespace korvant {

namespace {

// Reads parts out of a zip container through libzip while holding them to their stated sizes and
// to a shared budget. ZipArchive::open finds a part, refuses ambiguous or oversized ones, charges
// the budget and hands out a ZipEntry. That entry first tries to inflate the part in one go with
// libdeflate; if this does not work out, it streams from libzip, and read and readAll hide which
// of the two happened. Failures reach the caller as workbook errors, except in inflateWhole, which
// quietly leaves the part to the stream.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

void ZipEntry::Closer::operator()(zip_file* file) const
{
    zip_fclose(file);
}

// Takes ownership of file, which is closed with the entry.
ZipEntry::ZipEntry(const QString& path, const QString& name, zip_file* file, std::int64_t size)
    : path_(path), name_(name), file_(file), size_(size)
{
}

ZipEntry::ZipEntry(ZipEntry&&) noexcept = default;
ZipEntry& ZipEntry::operator=(ZipEntry&&) noexcept = default;
ZipEntry::~ZipEntry() = default;

// Each early return leaves fromWhole_ false and file_ unread, so read() starts the stream from the
// first byte as if nothing had been tried.
void ZipEntry::inflateWhole(zip* archive, std::uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t Needed =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    // A part that states no size streams, as does one compressed past any
    // size an inflated part may have.
    if (size_ == 0 || zip_stat_index(archive, index, 0, &stat) != 0 ||
        (stat.valid & Needed) != Needed || stat.comp_method != ZIP_CM_DEFLATE ||
        ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) ||
        stat.comp_size == 0 ||
        stat.comp_size > zip_uint64_t(size_) + zip_uint64_t(size_ / 16) + 1024 ||
        stat.comp_size > zip_uint64_t(std::numeric_limits<qsizetype>::max() / 2))
        return;
    // A second handle on the same entry that delivers the bytes still compressed; file_ keeps its
    // own position.
    std::unique_ptr<zip_file, Closer> raw(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
    if (!raw)
        return;
    QByteArray compressed(qsizetype(stat.comp_size), Qt::Uninitialized);
    if (zip_fread(raw.get(), compressed.data(), stat.comp_size) != zip_int64_t(stat.comp_size))
        return;
    raw.reset();
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater)
        return;
    QByteArray whole(qsizetype(size_), Qt::Uninitialized);
    std::size_t inflated = 0;
    // The buffer is exactly the stated size, so a part that inflates further fails here. A shorter
    // one succeeds and is caught by comparing inflated. The checksum has to be compared by hand,
    // since libzip saw only the compressed bytes.
    if (libdeflate_deflate_decompress(inflater.get(), compressed.constData(),
                                      std::size_t(compressed.size()), whole.data(),
                                      std::size_t(whole.size()), &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != std::size_t(size_) ||
        libdeflate_crc32(0, whole.constData(), std::size_t(whole.size())) != stat.crc)
        return;
    whole_ = std::move(whole);
    fromWhole_ = true;
}

QByteArray ZipEntry::readAll()
{
    // Only an untouched part can be given away whole; after a partial read the loop below copies
    // the rest. Setting done_ to the end makes later reads return 0.
    if (fromWhole_ && done_ == 0) {
        done_ = size_;
        return std::exchange(whole_, QByteArray());
    }
    QByteArray all;
    all.reserve(qsizetype(size_ - done_));
    constexpr qsizetype Chunk = 256 * 1024;
    for (;;) {
        const qsizetype held = all.size();
        // Grown by a full chunk for read to write into, then cut back to what arrived; the last
        // turn gets 0 and removes its chunk again.
        all.resize(held + Chunk);
        const std::int64_t got = read(all.data() + held, Chunk);
        all.resize(held + qsizetype(got));
        if (got == 0)
            return all;
    }
}

std::int64_t ZipEntry::read(char* data, std::int64_t size)
{
    if (fromWhole_) {
        const std::int64_t got = std::min(size, size_ - done_);
        std::memcpy(data, whole_.constData() + done_, std::size_t(got));
        done_ += got;
        if (done_ == size_)
            whole_ = QByteArray(); // read to the end: its memory goes
        return got;
    }
    // One byte more than is left shows a part that inflates past its size.
    const std::int64_t wanted = std::min(size, size_ - done_ + 1);
    const zip_int64_t got = zip_fread(file_.get(), data, zip_uint64_t(wanted));
    if (got < 0)
        throwWorkbookError(path_,
                           QStringLiteral("The part \"%1\" is damaged: %2.")
                               .arg(name_, QString::fromUtf8(zip_file_strerror(file_.get()))));
    done_ += got;
    if (done_ > size_)
        throwWorkbookError(path_,
                           QStringLiteral("The part \"%1\" is larger than it claims.").arg(name_));
    return got;
}

void ZipArchive::Closer::operator()(zip* archive) const
{
    // Discards instead of closing, since zip_close is the call that would write changes back.
    zip_discard(archive);
}

// Opened as leniently as other readers open archives (padding after the
// end record, entries the central directory lists twice): each part is
// still checked as it is read, against its stated size and checksum.
ZipArchive::ZipArchive(const QString& path, std::int64_t inflateBudget)
    : path_(path), budget_(inflateBudget), limit_(inflateBudget)
{
    int code = 0;
    archive_.reset(zip_open(fileNameBytes(path).constData(), ZIP_RDONLY, &code));
    if (!archive_)
        throwWorkbookError(
            path, QStringLiteral("The zip container is damaged: %1.").arg(zipErrorText(code)));
}

ZipArchive::ZipArchive(const QByteArray& bytes, const QString& path, std::int64_t inflateBudget)
    : path_(path), bytes_(bytes), budget_(inflateBudget), limit_(inflateBudget)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; it reads straight from bytes_, which must stay
    // unchanged while the archive is open. As bytes_ is declared before archive_, it is destroyed
    // after it.
    zip_source_t* source =
        zip_source_buffer_create(bytes_.constData(), zip_uint64_t(bytes_.size()), 0, &error);
    if (source) {
        archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        // An opened archive owns its source; after a failed open it is still ours to free.
        if (!archive_)
            zip_source_free(source);
    }
    // Copied out before zip_error_fini, which may release the text.
    const QString reason = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    if (!archive_)
        throwWorkbookError(path, QStringLiteral("The zip container is damaged: %1.").arg(reason));
}

ZipArchive::~ZipArchive() = default;

const QSet<QString>& ZipArchive::twiceListed()
{
    // Built once and kept, as the archive is read-only and its entries do not change.
    if (!twiceListed_) {
        twiceListed_.emplace();
        QSet<QString> seen;
        const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* entry = zip_get_name(archive_.get(), zip_uint64_t(i), 0);
            if (!entry)
                continue;
            // Lower case, to match the lookups that ignore case: "A.xml" and "a.XML" count as one
            // name listed twice.
            const QString lower = QString::fromUtf8(entry).toLower();
            if (seen.contains(lower))
                twiceListed_->insert(lower);
            seen.insert(lower);
        }
    }
    return *twiceListed_;
}

bool ZipArchive::contains(const QString& name) const
{
    return zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

std::int64_t ZipArchive::statedSize(const QString& name) const
{
    const zip_int64_t index =
        zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (index < 0 || zip_stat_index(archive_.get(), zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return 0;
    // Capped at what is left of the budget, so a false claim cannot lead a caller to expect more:
    // with 1000 bytes left, a part stating 5000 yields 1000.
    return std::int64_t(std::min<zip_uint64_t>(stat.size, zip_uint64_t(budget_)));
}

ZipEntry ZipArchive::open(const QString& name)
{
    const zip_int64_t index =
        zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        throwWorkbookError(path_, QStringLiteral("The part \"%1\" is missing.").arg(name));
    // Two entries of one name: readers differ in which one they show.
    if (twiceListed().contains(name.toLower()))
        throwWorkbookError(path_, QStringLiteral("The zip container is damaged: it lists the "
                                                 "part \"%1\" twice.")
                                      .arg(name));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        throwWorkbookError(path_, QStringLiteral("The part \"%1\" is damaged.").arg(name));
    // Counted by index, so other spellings of a name lead to the same charge. With a limit of 100,
    // a part of 60 leaves 40; a part of 50 is then refused, while the first may be opened again.
    const bool counted = counted_.contains(index);
    if (!counted && stat.size > zip_uint64_t(budget_))
        throwWorkbookError(path_, QStringLiteral("The part \"%1\" inflates to %2 bytes: with "
                                                 "the parts before it, more than the %3 bytes "
                                                 "a workbook may hold unpacked.")
                                      .arg(name)
                                      .arg(stat.size)
                                      .arg(limit_));
    zip_file* file = zip_fopen_index(archive_.get(), zip_uint64_t(index), 0);
    if (!file)
        throwWorkbookError(
            path_,
            QStringLiteral("The part \"%1\" cannot be read: %2.")
                .arg(name, QString::fromUtf8(zip_error_strerror(zip_get_error(archive_.get())))));
    // Charged only once the part is open, so a failed open costs nothing. The cast cannot
    // overflow, as the size was found to be within budget_.
    if (!counted) {
        budget_ -= std::int64_t(stat.size);
        counted_.insert(index);
    }
    // The entry owns file before inflateWhole allocates anything, so an exception there still
    // closes it.
    ZipEntry entry(path_, name, file, std::int64_t(stat.size));
    entry.inflateWhole(archive_.get(), zip_uint64_t(index));
    return entry;
}

} // namespace korvant
