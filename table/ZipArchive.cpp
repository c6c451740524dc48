#include "table/ZipArchive.h"

#include "table/WorkbookError.h"

#include <QFile>
#include <zip.h>

namespace korvant {

namespace {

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

ZipEntry::ZipEntry(const QString& path, const QString& name, zip_file* file, std::int64_t size)
    : path_(path), name_(name), file_(file), size_(size)
{
}

ZipEntry::ZipEntry(ZipEntry&&) noexcept = default;
ZipEntry& ZipEntry::operator=(ZipEntry&&) noexcept = default;
ZipEntry::~ZipEntry() = default;

std::int64_t ZipEntry::read(char* data, std::int64_t size)
{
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
    zip_discard(archive);
}

ZipArchive::ZipArchive(const QString& path, std::int64_t inflateBudget)
    : path_(path), budget_(inflateBudget)
{
    int code = 0;
    archive_.reset(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive_)
        throwWorkbookError(
            path, QStringLiteral("The zip container is damaged: %1.").arg(zipErrorText(code)));
}

ZipArchive::~ZipArchive() = default;

bool ZipArchive::contains(const QString& name) const
{
    return zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

ZipEntry ZipArchive::open(const QString& name)
{
    const zip_int64_t index =
        zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        throwWorkbookError(path_, QStringLiteral("The part \"%1\" is missing.").arg(name));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        throwWorkbookError(path_, QStringLiteral("The part \"%1\" is damaged.").arg(name));
    const bool counted = counted_.contains(index);
    if (!counted && stat.size > zip_uint64_t(budget_))
        throwWorkbookError(path_, QStringLiteral("The part \"%1\" inflates to %2 bytes, more "
                                                 "than a workbook may hold.")
                                      .arg(name)
                                      .arg(stat.size));
    zip_file* file = zip_fopen_index(archive_.get(), zip_uint64_t(index), 0);
    if (!file)
        throwWorkbookError(
            path_,
            QStringLiteral("The part \"%1\" cannot be read: %2.")
                .arg(name, QString::fromUtf8(zip_error_strerror(zip_get_error(archive_.get())))));
    if (!counted) {
        budget_ -= std::int64_t(stat.size);
        counted_.insert(index);
    }
    return ZipEntry(path_, name, file, std::int64_t(stat.size));
}

} // namespace korvant
