// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/BiffText.h"

#include "platform/core/Utf8.h"
#include "platform/core/Windows1251.h"

#include <gsf/gsf-msole-utils.h>

#include <QByteArrayView>
#include <cstdint>

namespace korvant {

// Turns byte strings into QString by a code page chosen beforehand. setCodePage opens an iconv
// converter for pages that need one, and decode tries plain ASCII, the Windows-1251 decoder, the
// converter and at last a Windows-1252 table, so there is a result for any bytes. The struct owns
// the iconv handle and closes it when destroyed, which is why it cannot be copied.
struct BiffByteText::Converter
{
    explicit Converter(GIConv handle) : handle(handle) {}
    ~Converter() { g_iconv_close(handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    GIConv handle;
};

namespace {

// What the converter functions give for a pair they cannot convert.
GIConv noConverter()
{
    // Failure is the pointer value -1, not null, so a plain null test would miss it.
    return reinterpret_cast<GIConv>(std::intptr_t(-1));
}

// Mac code pages that the container library does not map to a converter
// name, though the C library converts them.
const char* macCodePageName(int codePage)
{
    switch (codePage) {
    case 10007:
        return "MAC-CYRILLIC";
    case 10029:
        return "MAC-CENTRALEUROPE";
    case 10079:
        return "MAC-IS";
    default:
        return nullptr;
    }
}

GIConv openConverter(int codePage)
{
    if (const char* name = macCodePageName(codePage))
        return g_iconv_open("UTF-16LE", name);
    // Nothing is opened for UTF-16 (1200), ASCII (367) or a missing page; decode then ends at its
    // last table.
    if (codePage == 1200 || codePage == 367 || codePage <= 0)
        return noConverter();
    return gsf_msole_iconv_open_codepage_for_import("UTF-16LE", codePage);
}

} // namespace

BiffByteText::BiffByteText() = default;
BiffByteText::~BiffByteText() = default;

void BiffByteText::setCodePage(int codePage)
{
    // 32769 is how BIFF2-5 name Windows-1252, 32768 Mac Roman.
    codePage_ = codePage == 32769 ? 1252 : codePage == 32768 ? 10000 : codePage;
    // Dropped first, so that a page without a converter, or one that fails to open, does not go on
    // using the previous page's.
    converter_.reset();
    if (codePage_ == 1251 || codePage_ == 1252)
        return;
    if (const GIConv handle = openConverter(codePage_); handle != noConverter())
        converter_ = std::make_unique<Converter>(handle);
}

QString BiffByteText::decode(const char* data, qsizetype size) const
{
    if (isAscii(QByteArrayView(data, size)))
        return QString::fromLatin1(data, size);
    if (codePage_ == 1251)
        return decodeWindows1251(QByteArrayView(data, size));
    if (converter_) {
        gsize read = 0;
        gsize written = 0;
        if (gchar* units = g_convert_with_iconv(data, gssize(size), converter_->handle, &read,
                                                &written, nullptr)) {
            QString text(reinterpret_cast<const QChar*>(units), qsizetype(written / 2));
            g_free(units);
            return text;
        }
    }
    // Windows-1252 (and any byte a converter refused): Latin-1 but for the
    // printable characters at 0x80-0x9F.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte));
    }
    return text;
}

} // namespace korvant
