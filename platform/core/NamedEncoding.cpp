// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/NamedEncoding.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace korvant {

namespace {

// Decodes bytes by an encoding's name, trying Qt's converter first and iconv when Qt does not know
// the name. The iconv path converts through a fixed buffer into UTF-16, appending each filled part
// to the text, and puts a replacement character where the input cannot be converted.
std::optional<QString> decodeWithIconv(QByteArrayView bytes, const QByteArray& name)
{
    const iconv_t handle = ::iconv_open("UTF-16LE", name.constData());
    if (handle == iconv_t(-1))
        return std::nullopt;
    QString text;
    text.reserve(bytes.size());
    std::vector<char> room(64 * 1024);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    const auto take = [&](const char* end) {
        const auto* units = reinterpret_cast<const char16_t*>(room.data());
        text.append(reinterpret_cast<const QChar*>(units), (end - room.data()) / 2);
    };
    while (inLeft > 0) {
        char* out = room.data();
        std::size_t outLeft = room.size();
        const std::size_t done = ::iconv(handle, &in, &inLeft, &out, &outLeft);
        take(out);
        // E2BIG only means that the room is full; the next round goes on with it emptied.
        if (done == std::size_t(-1) && errno != E2BIG) {
            // A sequence the encoding does not hold, or one cut off at the end.
            text.append(QChar(QChar::ReplacementCharacter));
            // Steps over one byte and tries again from the next, so a bad sequence of several
            // bytes may give several replacement characters.
            ++in;
            --inLeft;
        }
    }
    // A call without input writes out what a stateful encoding still holds back.
    char* out = room.data();
    std::size_t outLeft = room.size();
    ::iconv(handle, nullptr, nullptr, &out, &outLeft);
    take(out);
    ::iconv_close(handle);
    return text;
}

} // namespace

std::optional<QString> decodeNamed(QByteArrayView bytes, const QByteArray& name)
{
    if (name.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        return decoder.decode(bytes);
    return decodeWithIconv(bytes, name);
}

} // namespace korvant
