// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CompoundFile.h"

#include "table/WorkbookError.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>

#include <QtEndian>
#include <algorithm>
#include <memory>

namespace korvant {

namespace {

struct GObjectUnref
{
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T> using GsfPointer = std::unique_ptr<T, GObjectUnref>;

constexpr qsizetype HeaderSize = 512;

std::uint32_t u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

// The counts a header states, held against what a file of this size can
// hold, before the container library allocates tables from them.
bool headerFitsTheFile(const QByteArray& file)
{
    if (file.size() < HeaderSize)
        return false;
    const unsigned shift = qFromLittleEndian<std::uint16_t>(file.constData() + 30);
    if (shift != 9 && shift != 12)
        return false;
    const std::uint64_t sectors = std::uint64_t(file.size()) >> shift;
    const std::uint32_t fatSectors = u32(file, 44);
    const std::uint32_t difatSectors = u32(file, 72);
    const std::uint32_t miniFatSectors = u32(file, 64);
    return fatSectors <= sectors + 1 && difatSectors <= sectors + 1 &&
           miniFatSectors <= sectors + 1;
}

// The container library tells of every oddity it copes with on standard
// error; the reader reports what matters to the user itself.
void quietContainerLibrary()
{
    static const bool quiet = [] {
        const auto levels = GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                           G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
        const GLogFunc ignore = [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {};
        for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:utils"})
            g_log_set_handler(domain, levels, ignore, nullptr);
        return true;
    }();
    (void)quiet;
}

QString childName(GsfInfile* folder, int index)
{
    const char* name = gsf_infile_name_by_index(folder, index);
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace

QByteArray readWorkbookStream(const QByteArray& file, const QString& path)
{
    quietContainerLibrary();
    const QString damaged = QStringLiteral("The compound file is damaged.");
    if (!headerFitsTheFile(file))
        throwWorkbookError(path, damaged);

    // The last sector may be cut short; zeros make it whole, so the cells
    // before the cut are still read.
    QByteArray whole = file;
    const qsizetype sector = qsizetype(1)
                             << qFromLittleEndian<std::uint16_t>(file.constData() + 30);
    if (const qsizetype rest = (whole.size() - HeaderSize) % sector; rest != 0)
        whole.append(sector - rest, '\0');

    const GsfPointer<GsfInput> input(gsf_input_memory_new(
        reinterpret_cast<const guint8*>(whole.constData()), whole.size(), FALSE));
    GError* error = nullptr;
    const GsfPointer<GsfInfile> root(gsf_infile_msole_new(input.get(), &error));
    if (error)
        g_error_free(error);
    if (!root)
        throwWorkbookError(path, damaged);

    GsfPointer<GsfInput> stream;
    bool encrypted = false;
    const int children = gsf_infile_num_children(root.get());
    for (int i = 0; i < children && !stream; ++i) {
        const QString name = childName(root.get(), i);
        if (name.compare(u"Workbook", Qt::CaseInsensitive) == 0 ||
            name.compare(u"Book", Qt::CaseInsensitive) == 0)
            stream.reset(gsf_infile_child_by_index(root.get(), i));
        encrypted = encrypted || name.compare(u"EncryptedPackage", Qt::CaseInsensitive) == 0 ||
                    name.compare(u"EncryptionInfo", Qt::CaseInsensitive) == 0;
    }
    if (!stream && encrypted)
        throwWorkbookError(path, QStringLiteral("It is encrypted: save it without a password "
                                                "and open it again."));
    if (!stream)
        throwWorkbookError(path, QStringLiteral("The compound file holds no workbook."));

    // Read piece by piece as far as the chain goes: a stated size is no
    // promise, so it only bounds the buffer by what the file can hold.
    QByteArray bytes;
    const gsf_off_t stated = gsf_input_size(stream.get());
    bytes.reserve(qsizetype(std::clamp<gsf_off_t>(stated, 0, whole.size())));
    // Near a damaged end, smaller pieces keep what can still be read.
    gsf_off_t piece = 64 * 1024;
    for (gsf_off_t left = stated; left > 0;) {
        const gsf_off_t count = std::min(left, piece);
        const guint8* data = gsf_input_read(stream.get(), size_t(count), nullptr);
        if (!data) {
            if (piece == 64)
                break;
            piece = 64;
            continue;
        }
        bytes.append(reinterpret_cast<const char*>(data), qsizetype(count));
        left -= count;
    }
    return bytes;
}

} // namespace korvant
