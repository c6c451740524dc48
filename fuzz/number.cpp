// SPDX-License-Identifier: GPL-3.0-or-later
// The number reader and the number format: any text is a number or not
// under either decimal mark, and every double written reads back as the
// same text (the largest and the subnormal ones included).
#include "FuzzSupport.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"

#include <cmath>
#include <cstring>

namespace {

void roundTrip(double value)
{
    using namespace korvant;
    if (!std::isfinite(value))
        return;
    const QString text = floatToStr(value);
    const std::optional<double> back = tryStrToFloat(text);
    if (!back)
        korvant::fuzz::broken("a written number does not read back");
    if (floatToStr(*back) != text)
        korvant::fuzz::broken("a number read back is written differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char16_t separator : {u',', u'.'}) {
        setDecimalSeparator(QChar(separator));
        if (const std::optional<double> value = tryStrToFloat(text))
            roundTrip(*value);
        (void)tryStrToInt(text);
        try {
            (void)strToFloat(text);
        } catch (const ConvertError&) {
        }
        if (size >= sizeof(double)) {
            double raw = 0;
            std::memcpy(&raw, data, sizeof raw);
            roundTrip(raw);
        }
    }
    return 0;
}
