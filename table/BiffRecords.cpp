// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/BiffRecords.h"

#include "table/BiffText.h"

#include <QtEndian>
#include <algorithm>

namespace korvant {

// Steps through a BIFF stream record by record and reads values from their data. A record is a
// four-byte little-endian header, type then data size, and its data is handed out as a view, so
// the stream's bytes must outlive it. A BiffReader given the sequence also consumes the CONTINUE
// records at its cursor, so it must be built before the sequence moves on. Its reads share one
// position and must follow the order of the fields.
std::optional<BiffRecord> BiffRecords::next()
{
    if (at_ < 0 || at_ + 4 > stream_.size())
        return std::nullopt;
    const char* head = stream_.data() + at_;
    const auto type = qFromLittleEndian<std::uint16_t>(head);
    const auto size = qFromLittleEndian<std::uint16_t>(head + 2);
    if (at_ + 4 + size > stream_.size())
        return std::nullopt;
    const BiffRecord record{type, stream_.sliced(at_ + 4, size)};
    at_ += 4 + size;
    return record;
}

std::optional<std::uint16_t> BiffRecords::peekType() const
{
    if (at_ < 0 || at_ + 4 > stream_.size())
        return std::nullopt;
    const char* head = stream_.data() + at_;
    if (at_ + 4 + qFromLittleEndian<std::uint16_t>(head + 2) > stream_.size())
        return std::nullopt;
    return qFromLittleEndian<std::uint16_t>(head);
}

BiffReader::BiffReader(const BiffRecord& first, BiffRecords& following)
{
    if (following.peekType() != BiffRecords::Continue) {
        data_ = first.data;
        return;
    }
    joined_ = first.data.toByteArray();
    while (following.peekType() == BiffRecords::Continue) {
        breaks_.push_back(joined_.size());
        joined_.append(following.next()->data);
    }
    // Set only after the last append, which may move the buffer.
    data_ = joined_;
}

BiffReader::BiffReader(const BiffRecord& record) : data_(record.data) {}

void BiffReader::skip(qsizetype count)
{
    if (count > left()) {
        at_ = data_.size();
        return;
    }
    at_ += count;
}

std::uint8_t BiffReader::u8()
{
    if (left() < 1)
        return 0;
    return std::uint8_t(data_[at_++]);
}

std::uint16_t BiffReader::u16()
{
    // A lone leftover byte is dropped, so later reads give zero too instead of picking it up.
    if (left() < 2) {
        at_ = data_.size();
        return 0;
    }
    const auto value = qFromLittleEndian<std::uint16_t>(data_.data() + at_);
    at_ += 2;
    return value;
}

std::uint32_t BiffReader::u32()
{
    if (left() < 4) {
        at_ = data_.size();
        return 0;
    }
    const auto value = qFromLittleEndian<std::uint32_t>(data_.data() + at_);
    at_ += 4;
    return value;
}

bool BiffReader::atBreak() const
{
    // The search needs ascending offsets, which joining the records in order ensures.
    return std::binary_search(breaks_.begin(), breaks_.end(), at_);
}

// The count is in characters and leaves out the width byte at a break: four characters, two narrow
// before it and two wide after, take 2 + 1 + 4 = 7 bytes.
QString BiffReader::characters(qsizetype count, bool wide)
{
    QString text;
    text.reserve(std::min(count, left()));
    for (qsizetype i = 0; i < count; ++i) {
        // A CONTINUE record inside the characters restates their width.
        if (!breaks_.empty() && atBreak())
            wide = u8() & 1;
        if (left() < (wide ? 2 : 1))
            break;
        text.append(QChar(wide ? u16() : char16_t(u8())));
    }
    return text;
}

QString BiffReader::unicodeString(bool longCount)
{
    const qsizetype count = longCount ? u16() : u8();
    const std::uint8_t options = u8();
    // The run count and phonetic size stand before the characters, their data after, so both are
    // read now and skipped later.
    const qsizetype runs = options & 0x08 ? u16() : 0;
    const qsizetype phonetic = options & 0x04 ? qsizetype(u32()) : 0;
    QString text = characters(count, options & 0x01);
    skip(runs * 4);
    skip(phonetic);
    return text;
}

QString BiffReader::byteString(bool longCount, const BiffByteText& codePage)
{
    const qsizetype count = longCount ? u16() : u8();
    // Limits a count larger than the remaining data, so decoding stays within it.
    const qsizetype taken = std::min(count, left());
    QString text = codePage.decode(data_.data() + at_, taken);
    at_ += taken;
    return text;
}

} // namespace korvant
