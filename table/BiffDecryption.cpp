// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/BiffDecryption.h"

#include <QCryptographicHash>
#include <QString>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>

namespace korvant {

namespace {

constexpr std::uint16_t Bof = 0x0809;
constexpr std::uint16_t Eof = 0x000A;
constexpr std::uint16_t FilePass = 0x002F;
constexpr std::uint16_t BoundSheet = 0x0085;
constexpr qsizetype BlockBytes = 1024;

class Rc4
{
public:
    explicit Rc4(QByteArrayView key)
    {
        for (int i = 0; i < 256; ++i)
            state_[std::size_t(i)] = std::uint8_t(i);
        std::uint8_t j = 0;
        for (int i = 0; i < 256; ++i) {
            j = std::uint8_t(j + state_[std::size_t(i)] + std::uint8_t(key[i % key.size()]));
            std::swap(state_[std::size_t(i)], state_[j]);
        }
    }
    std::uint8_t next()
    {
        i_ = std::uint8_t(i_ + 1);
        j_ = std::uint8_t(j_ + state_[i_]);
        std::swap(state_[i_], state_[j_]);
        return state_[std::uint8_t(state_[i_] + state_[j_])];
    }
    QByteArray apply(QByteArrayView bytes)
    {
        QByteArray out(bytes.size(), Qt::Uninitialized);
        for (qsizetype k = 0; k < bytes.size(); ++k)
            out[k] = char(std::uint8_t(bytes[k]) ^ next());
        return out;
    }

private:
    std::array<std::uint8_t, 256> state_{};
    std::uint8_t i_ = 0;
    std::uint8_t j_ = 0;
};

QByteArray passwordBytes()
{
    const QString password = QStringLiteral("VelvetSweatshop");
    QByteArray bytes(password.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < password.size(); ++i)
        qToLittleEndian<quint16>(password[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

QByteArray littleEndian32(std::uint32_t value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray hash(QCryptographicHash::Algorithm algorithm, QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, algorithm);
}

using KeyOfBlock = std::function<QByteArray(std::uint32_t)>;

// Whether the keys open the verifier: decrypted, it hashes to the decrypted
// hash that follows it in the same stream of key bytes.
bool verifies(const KeyOfBlock& keyOf, QCryptographicHash::Algorithm algorithm,
              QByteArrayView verifier, QByteArrayView verifierHash)
{
    Rc4 rc4(keyOf(0));
    const QByteArray plain = rc4.apply(verifier);
    return rc4.apply(verifierHash) == hash(algorithm, plain).left(verifierHash.size());
}

// The key of each 1024-byte block, when the default password opens the
// FILEPASS record's verifier.
std::optional<KeyOfBlock> keysOf(QByteArrayView filePass)
{
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(filePass.data() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(filePass.data() + at); };
    if (filePass.size() < 6 || u16(0) != 1)
        return std::nullopt; // XOR obfuscation, whose key needs the password itself
    const int major = u16(2);
    if (major == 1 && filePass.size() >= 54) {
        const QByteArrayView salt = filePass.sliced(6, 16);
        const QByteArray h0 = hash(QCryptographicHash::Md5, passwordBytes());
        QByteArray buffer;
        for (int i = 0; i < 16; ++i)
            buffer += h0.left(5) + salt.toByteArray();
        const QByteArray h1 = hash(QCryptographicHash::Md5, buffer).left(5);
        KeyOfBlock keyOf = [h1](std::uint32_t block) {
            return hash(QCryptographicHash::Md5, h1 + littleEndian32(block));
        };
        if (verifies(keyOf, QCryptographicHash::Md5, filePass.sliced(22, 16),
                     filePass.sliced(38, 16)))
            return keyOf;
        return std::nullopt;
    }
    if (major < 2 || major > 4 || filePass.size() < 14)
        return std::nullopt;
    // CryptoAPI: an encryption header, then salt, verifier and its hash.
    const qsizetype headerSize = u32(10);
    const qsizetype header = 14;
    if (headerSize < 32 || filePass.size() < header + headerSize + 4)
        return std::nullopt;
    const std::uint32_t algorithm = u32(header + 8);
    std::uint32_t keyBits = u32(header + 16);
    if (algorithm != 0x6801 || u32(header + 12) != 0x8004)
        return std::nullopt; // only RC4 with SHA-1
    if (keyBits == 0)
        keyBits = 40;
    if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0)
        return std::nullopt;
    const qsizetype verifierAt = header + headerSize;
    const qsizetype saltSize = u32(verifierAt);
    if (saltSize != 16 || filePass.size() < verifierAt + 4 + 16 + 16 + 4 + 20)
        return std::nullopt;
    const QByteArrayView salt = filePass.sliced(verifierAt + 4, 16);
    const QByteArrayView verifier = filePass.sliced(verifierAt + 20, 16);
    const QByteArrayView verifierHash = filePass.sliced(verifierAt + 40, 20);
    const QByteArray h0 = hash(QCryptographicHash::Sha1, salt.toByteArray() + passwordBytes());
    // A 40-bit key is used as 128 bits whose last 88 are zero; some writers
    // use its five bytes alone.
    for (const bool padded : {true, false}) {
        KeyOfBlock keyOf = [h0, keyBits, padded](std::uint32_t block) {
            QByteArray key =
                hash(QCryptographicHash::Sha1, h0 + littleEndian32(block)).left(keyBits / 8);
            if (padded && keyBits == 40)
                key.append(11, '\0');
            return key;
        };
        if (verifies(keyOf, QCryptographicHash::Sha1, verifier, verifierHash))
            return keyOf;
        if (keyBits != 40)
            break;
    }
    return std::nullopt;
}

// Records that stay plain in an encrypted stream.
bool staysPlain(std::uint16_t type)
{
    switch (type) {
    case Bof:
    case FilePass:
    case 0x0194: // USREXCL
    case 0x0195: // FILELOCK
    case 0x00E1: // INTERFACEHDR
    case 0x0196: // RRDINFO
    case 0x0138: // RRDHEAD
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QByteArray> decryptWithDefaultPassword(QByteArrayView stream)
{
    // FILEPASS stands among the globals, before their EOF.
    qsizetype at = 0;
    std::optional<KeyOfBlock> keyOf;
    while (at + 4 <= stream.size()) {
        const auto type = qFromLittleEndian<quint16>(stream.data() + at);
        const qsizetype size = qFromLittleEndian<quint16>(stream.data() + at + 2);
        if (at + 4 + size > stream.size() || type == Eof)
            return std::nullopt;
        at += 4 + size;
        if (type == FilePass) {
            keyOf = keysOf(stream.sliced(at - size, size));
            if (!keyOf)
                return std::nullopt;
            break;
        }
    }
    if (!keyOf)
        return std::nullopt;

    // Every byte of the stream has its key byte: the key of its 1024-byte
    // block, run on to its place there. Record headers take theirs too,
    // and stay as they are.
    QByteArray plain = stream.toByteArray();
    std::optional<Rc4> rc4;
    qsizetype keyBlock = -1;
    qsizetype keyAt = 0; // where rc4's next key byte belongs
    const auto keyByteAt = [&](qsizetype position) {
        const qsizetype block = position / BlockBytes;
        if (block != keyBlock || keyAt > position) {
            rc4.emplace((*keyOf)(std::uint32_t(block)));
            keyBlock = block;
            keyAt = block * BlockBytes;
        }
        for (; keyAt < position; ++keyAt)
            rc4->next();
        ++keyAt;
        return rc4->next();
    };
    while (at + 4 <= plain.size()) {
        const auto type = qFromLittleEndian<quint16>(plain.constData() + at);
        const qsizetype size = qFromLittleEndian<quint16>(plain.constData() + at + 2);
        const qsizetype data = at + 4;
        if (data + size > plain.size())
            break;
        if (!staysPlain(type)) {
            // A sheet entry's stream position stays plain.
            const qsizetype first = type == BoundSheet ? std::min<qsizetype>(4, size) : 0;
            for (qsizetype k = first; k < size; ++k)
                plain[data + k] = char(std::uint8_t(plain[data + k]) ^ keyByteAt(data + k));
        }
        at = data + size;
    }
    return plain;
}

} // namespace korvant
