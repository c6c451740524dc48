/*
 * Collects boolean, error and formula-result cells from the first worksheet of a workbook held in
 * memory. CompoundFile follows sector chains to copy the Workbook stream into one unbroken buffer.
 * One walk over its records takes the sheet's offset, the date system and a date flag for each
 * cell format; a second walk starts at that offset and turns records into cells. The first must be
 * finished before the second, because a formula's number is marked as a date by those flags.
 * Records point into the stream buffer, so it has to outlive them.
 */
#include "table/BiffResultCells.h"

#include "table/WorkbookDates.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace korvant {

namespace {

// The link that ends a sector chain. Any other value is taken as a sector number and refused if
// the file has no such sector.
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;

// Each byte is made unsigned first, or one of 0x80 and above would spread its sign over the
// result. The bytes 34 12 (hex) give 0x1234.
std::uint16_t u16(const char* p)
{
    return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
}

std::uint32_t u32(const char* p)
{
    return std::uint32_t(u16(p)) | std::uint32_t(u16(p + 2)) << 16;
}

// The one stream of a compound file that holds the workbook.
class CompoundFile
{
public:
    explicit CompoundFile(const std::vector<char>& file) : file_(file) {}

    std::optional<std::vector<char>> workbookStream()
    {
        if (file_.size() < 512 ||
            std::memcmp(file_.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return std::nullopt;
        const char* header = file_.data();
        // The sector size is stored as a power of two: 9 means 512 bytes and 12 means 4096. Other
        // values are refused before they are used as a shift.
        const unsigned shift = u16(header + 30);
        if (shift != 9 && shift != 12)
            return std::nullopt;
        sectorSize_ = size_t(1) << shift;
        // The header's own space is counted too, so this is an upper bound; sector() checks the
        // exact end.
        sectorCount_ = file_.size() / sectorSize_;
        // Must come before the first call of chain(), which follows the links loaded here.
        if (!readFat(header))
            return std::nullopt;

        const std::optional<std::vector<char>> directory = chain(u32(header + 48), SIZE_MAX);
        if (!directory || directory->size() < 128)
            return std::nullopt;
        // The first directory entry is the root, whose own chain holds the data of all small
        // streams.
        const char* root = directory->data();
        for (size_t at = 0; at + 128 <= directory->size(); at += 128) {
            const char* entry = directory->data() + at;
            const size_t nameBytes = u16(entry + 64);
            // Type 2 is a stream. The length 18 is the 8 characters of the name and a closing
            // zero, at 2 bytes each.
            if (entry[66] != 2 || nameBytes != 18)
                continue;
            static const char16_t workbook[] = u"Workbook";
            bool same = true;
            for (int i = 0; i < 8; ++i)
                same = same && u16(entry + 2 * i) == workbook[i];
            if (!same)
                continue;
            const std::uint32_t start = u32(entry + 116);
            const std::uint32_t size = u32(entry + 120);
            if (size >= u32(header + 56)) // at least the mini stream cutoff
                return chain(start, size);
            // A stream below the cutoff lies in 64-byte pieces within the root's data, and its
            // start counts those pieces, not sectors.
            return miniChain(header, root, start, size);
        }
        return std::nullopt;
    }

private:
    // Gives null when any part of the sector lies past the end of the file, so callers must test
    // the result. With 512-byte sectors, index 2 starts at (2 + 1) * 512 = 1536.
    const char* sector(std::uint32_t index) const
    {
        const size_t offset = (size_t(index) + 1) * sectorSize_; // the header fills sector -1
        return index < sectorCount_ && offset + sectorSize_ <= file_.size() ? file_.data() + offset
                                                                            : nullptr;
    }

    // Lists the sectors that hold the FAT, 109 from the header and more from a chain of list
    // sectors, then loads them in that order. The order matters: fat_[n] must be the link from
    // sector n to the next.
    bool readFat(const char* header)
    {
        std::vector<std::uint32_t> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors.push_back(u32(header + 76 + 4 * i));
        std::uint32_t difat = u32(header + 68);
        const size_t perSector = sectorSize_ / 4;
        // The topmost values are markers and not sector numbers, so they end the list. The step
        // count ends a list that links back to itself.
        for (size_t steps = 0; difat < EndOfChain - 3 && steps < sectorCount_; ++steps) {
            const char* s = sector(difat);
            if (!s)
                return false;
            // The last 4 bytes link to the next list sector, so a 512-byte sector gives 127
            // numbers, not 128.
            for (size_t i = 0; i + 1 < perSector; ++i)
                fatSectors.push_back(u32(s + 4 * i));
            difat = u32(s + sectorSize_ - 4);
        }
        const std::uint32_t count = u32(header + 44);
        // The header's count leaves out the unused slots, which name no real sector and would make
        // the load fail.
        for (std::uint32_t i = 0; i < count && i < fatSectors.size(); ++i) {
            const char* s = sector(fatSectors[i]);
            if (!s)
                return false;
            for (size_t j = 0; j < perSector; ++j)
                fat_.push_back(u32(s + 4 * j));
        }
        return !fat_.empty();
    }

    // A chain of sectors, cut to size; steps are bounded, so a loop ends.
    std::optional<std::vector<char>> chain(std::uint32_t start, size_t size) const
    {
        std::vector<char> out;
        for (std::uint32_t at = start; at != EndOfChain; at = fat_[at]) {
            const char* s = sector(at);
            // The index is tested against fat_ here because the loop's step uses it next. A chain
            // without repeats cannot hold more than the file does, so reaching that size means a
            // loop.
            if (!s || at >= fat_.size() || out.size() >= sectorCount_ * sectorSize_)
                return std::nullopt;
            out.insert(out.end(), s, s + sectorSize_);
            // A stream of known size ends once enough is read: 1000 bytes take two sectors of 512
            // and are then cut from 1024. Links beyond that point are not followed.
            if (out.size() >= size)
                break;
        }
        if (size != SIZE_MAX) {
            if (out.size() < size)
                return std::nullopt;
            out.resize(size);
        }
        return out;
    }

    // The same walk as chain(), one level down. The root's chain gives the data, a chain named in
    // the header gives the links, and piece n covers 64 bytes from n * 64, so piece 3 is bytes 192
    // to 255.
    std::optional<std::vector<char>> miniChain(const char* header, const char* root,
                                               std::uint32_t start, std::uint32_t size) const
    {
        const std::optional<std::vector<char>> miniStream = chain(u32(root + 116), u32(root + 120));
        const std::optional<std::vector<char>> miniFatBytes = chain(u32(header + 60), SIZE_MAX);
        if (!miniStream || !miniFatBytes)
            return std::nullopt;
        const size_t entries = miniFatBytes->size() / 4;
        std::vector<char> out;
        for (std::uint32_t at = start; at != EndOfChain && out.size() < size;
             at = u32(miniFatBytes->data() + 4 * size_t(at))) {
            // The link table is read at this index in the loop's step, so the index is checked
            // first. The last test ends a chain that loops.
            if (at >= entries || (size_t(at) + 1) * 64 > miniStream->size() ||
                out.size() > miniStream->size())
                return std::nullopt;
            out.insert(out.end(), miniStream->data() + size_t(at) * 64,
                       miniStream->data() + (size_t(at) + 1) * 64);
        }
        if (out.size() < size)
            return std::nullopt;
        out.resize(size);
        return out;
    }

    const std::vector<char>& file_;
    size_t sectorSize_ = 512;
    size_t sectorCount_ = 0;
    std::vector<std::uint32_t> fat_;
};

// The data is a pointer into the stream, not a copy, and is valid only while that buffer lives
// unchanged.
struct Record
{
    std::uint16_t type;
    const char* data;
    std::uint16_t size;
};

// Records one by one from an offset; empty at the end or at a cut record.
class Records
{
public:
    Records(const std::vector<char>& stream, size_t at) : stream_(stream), at_(at) {}
    std::optional<Record> next()
    {
        // The offset may come straight from the file, so one past the end simply gives nothing.
        // The cursor does not move on failure, and later calls give nothing again.
        if (at_ + 4 > stream_.size())
            return std::nullopt;
        const Record record{u16(stream_.data() + at_), stream_.data() + at_ + 4,
                            u16(stream_.data() + at_ + 2)};
        if (at_ + 4 + record.size > stream_.size())
            return std::nullopt;
        at_ += 4 + size_t(record.size);
        return record;
    }

private:
    const std::vector<char>& stream_;
    size_t at_;
};

// cch (16 bits), option byte, then 8-bit or 16-bit characters.
std::u16string unicodeString(const char* data, size_t size)
{
    std::u16string text;
    if (size < 3)
        return text;
    const size_t count = u16(data);
    const bool wide = data[2] & 1;
    // Stops at the end of the record even if the count promises more: a count of 10 with 4 bytes
    // of wide characters gives 2.
    for (size_t i = 0; i < count && 3 + (i + 1) * (wide ? 2 : 1) <= size; ++i)
        text.push_back(wide ? char16_t(u16(data + 3 + 2 * i))
                            : char16_t(std::uint8_t(data[3 + i])));
    return text;
}

} // namespace

BiffResults readBiffResultCells(const std::vector<char>& file)
{
    BiffResults results;
    std::vector<BiffResultCell>& cells = results.cells;
    CompoundFile compound(file);
    const std::optional<std::vector<char>> stream = compound.workbookStream();
    if (!stream)
        return results;

    // The globals: the first worksheet's offset and which formats show dates.
    Records globals(*stream, 0);
    std::optional<Record> record = globals.next();
    // The stream must open with a BOF that states version 0x0600, which is BIFF8; otherwise the
    // empty results are returned.
    if (!record || record->type != 0x0809 || record->size < 4 || u16(record->data) != 0x0600)
        return results;
    std::optional<size_t> sheetAt;
    std::unordered_map<std::uint16_t, bool> dateFormats;
    std::vector<bool> dateStyles;
    while ((record = globals.next()) && record->type != 0x000A) {
        // Byte 5 is the kind of sheet, 0 for a worksheet, so charts and macro sheets are passed
        // over. The first match is kept.
        if (record->type == 0x0085 && record->size >= 6 && record->data[5] == 0 && !sheetAt) {
            sheetAt = u32(record->data);
        } else if (record->type == 0x041E && record->size >= 2) {
            const std::u16string code = unicodeString(record->data + 2, record->size - 2u);
            dateFormats[u16(record->data)] =
                isDateFormatCode(QStringView(code.data(), qsizetype(code.size())));
        } else if (record->type == 0x0022 && record->size >= 2) { // DATEMODE
            results.date1904 = u16(record->data) == 1;
        } else if (record->type == 0x00E0 && record->size >= 4) {
            const std::uint16_t format = u16(record->data + 2);
            const auto custom = dateFormats.find(format);
            // A format defined in the file wins over the built-in meaning of its number. Each
            // record adds one flag, so the position here is the format index a cell carries. The
            // lookup relies on the format codes standing earlier in the stream.
            dateStyles.push_back(custom != dateFormats.end() ? custom->second
                                                             : isBuiltinDateFormat(format));
        }
    }
    if (!sheetAt)
        return results;

    Records sheet(*stream, *sheetAt);
    record = sheet.next();
    if (!record || record->type != 0x0809)
        return results;
    int depth = 1; // charts may nest substreams of their own
    // A formula's text result follows it in a STRING record.
    size_t pendingText = SIZE_MAX;
    // The sheet's own BOF was read above and counts as depth 1, so its matching EOF brings the
    // depth to 0 and ends the walk.
    while (depth > 0 && (record = sheet.next())) {
        if (record->type == 0x0809) {
            ++depth;
        } else if (record->type == 0x000A) {
            --depth;
        } else if (depth > 1) {
            continue;
        } else if (record->type == 0x0205 && record->size >= 8) { // BOOLERR
            BiffResultCell cell;
            cell.row = u16(record->data);
            cell.column = u16(record->data + 2);
            // Byte 7 decides how byte 6 is read: 1 with a zero flag is TRUE, while 7 with the flag
            // set is #DIV/0!.
            cell.value = std::uint8_t(record->data[6]);
            cell.kind =
                record->data[7] ? BiffResultCell::Kind::Error : BiffResultCell::Kind::Boolean;
            cells.push_back(cell);
        } else if (record->type == 0x0006 && record->size >= 14) { // FORMULA
            BiffResultCell cell;
            cell.row = u16(record->data);
            cell.column = u16(record->data + 2);
            const std::uint16_t style = u16(record->data + 4);
            const char* result = record->data + 6;
            // The 8 result bytes are a double unless the top two are 0xFF, which in a double would
            // be a NaN; byte 0 then names the kind. For 1.0 the top two bytes read 0x3FF0, so it
            // is a number.
            if (u16(result + 6) != 0xFFFF) {
                cell.kind = BiffResultCell::Kind::Number;
                std::uint64_t bits = std::uint64_t(u32(result)) | std::uint64_t(u32(result + 4))
                                                                      << 32;
                std::memcpy(&cell.number, &bits, sizeof bits);
                // A format index beyond the list counts as no date.
                cell.isDate = style < dateStyles.size() && dateStyles[style];
            } else if (result[0] == 1) {
                cell.kind = BiffResultCell::Kind::Boolean;
                cell.value = std::uint8_t(result[2]);
            } else if (result[0] == 2) {
                cell.kind = BiffResultCell::Kind::Error;
                cell.value = std::uint8_t(result[2]);
            } else {
                cell.kind = BiffResultCell::Kind::Text; // its text follows in a STRING record
            }
            cells.push_back(cell);
            // Only kind 0 announces a STRING record; other text results stay empty. Every formula
            // sets this anew, so a text cannot land in an earlier cell. An index is kept because a
            // later push_back may move the cells.
            pendingText = cell.kind == BiffResultCell::Kind::Text && result[0] == 0
                              ? cells.size() - 1
                              : SIZE_MAX;
        } else if (record->type == 0x0207 && pendingText < cells.size()) { // STRING
            cells[pendingText].text = unicodeString(record->data, record->size);
            pendingText = SIZE_MAX;
        }
    }
    return results;
}

const char* biffErrorText(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    // Covers #N/A itself, code 0x2A, and any code not listed.
    default:
        return "#N/A";
    }
}

} // namespace korvant
