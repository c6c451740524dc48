// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvant {

class BiffByteText;

struct BiffRecord
{
    std::uint16_t type = 0;
    QByteArrayView data;
};

// The records of a BIFF stream one by one; the end of the stream and a
// record cut short by it both end the sequence.
class BiffRecords
{
public:
    static constexpr std::uint16_t Continue = 0x003C;

    BiffRecords(QByteArrayView stream, qsizetype at) : stream_(stream), at_(at) {}
    std::optional<BiffRecord> next();
    qsizetype position() const { return at_; }
    // The type of the record at the cursor, if a whole one is there.
    std::optional<std::uint16_t> peekType() const;

private:
    QByteArrayView stream_;
    qsizetype at_;
};

// A record with the CONTINUE records that follow it joined on, read by
// position. Reading past the end gives zeros (and texts cut short);
// a text that crosses into a CONTINUE record takes the width its first
// byte there states.
class BiffReader
{
public:
    // Takes the record and every CONTINUE record right after it.
    BiffReader(const BiffRecord& first, BiffRecords& following);
    // Just the one record.
    explicit BiffReader(const BiffRecord& record);

    qsizetype left() const { return data_.size() - at_; }
    void skip(qsizetype count);
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();

    // A BIFF8 string: character count of 8 or 16 bits, option byte, the
    // characters, and the rich-text runs and phonetic data that follow.
    QString unicodeString(bool longCount);
    // A BIFF2-7 string: count of 8 or 16 bits, then bytes in the code page.
    QString byteString(bool longCount, const BiffByteText& codePage);

private:
    QString characters(qsizetype count, bool wide);
    bool atBreak() const;

    QByteArray joined_;
    QByteArrayView data_;
    std::vector<qsizetype> breaks_; // where each CONTINUE record's data begins
    qsizetype at_ = 0;
};

} // namespace korvant
