// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CompoundFileWriter.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <vector>

namespace korvant {

namespace {

// Writes a compound file that holds a single stream. The constructor reserves the header sector,
// append() sends stream bytes straight to the device, and finish(), called once at the end, adds
// padding, directory and sector tables and then goes back to fill in the header. The device must
// therefore be seekable and start at position 0. A failed write is remembered in ok_ and makes the
// later calls fail too.
constexpr std::int64_t SectorSize = 512;
constexpr std::uint32_t FreeSector = 0xFFFFFFFF;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FatSector = 0xFFFFFFFD;
constexpr std::uint32_t DifatSector = 0xFFFFFFFC;
constexpr std::uint32_t NoStream = 0xFFFFFFFF;
constexpr int HeaderDifatEntries = 109;
constexpr int EntriesPerSector = int(SectorSize / 4);
// Streams below this size belong in the mini stream; ours is padded up to it.
constexpr std::int64_t MiniStreamCutoff = 4096;

void put16(QByteArray& out, qsizetype at, std::uint16_t value)
{
    qToLittleEndian(value, out.data() + at);
}

void put32(QByteArray& out, qsizetype at, std::uint32_t value)
{
    qToLittleEndian(value, out.data() + at);
}

// Builds one 128-byte entry; type 0 gives an unused one. The name field has room for 31 UTF-16
// units and a terminator.
QByteArray directoryEntry(const QString& name, std::uint8_t type, std::uint32_t child,
                          std::uint32_t start, std::uint32_t size)
{
    QByteArray entry(128, '\0');
    if (type != 0) {
        const QString clipped = name.left(31);
        for (qsizetype i = 0; i < clipped.size(); ++i)
            put16(entry, i * 2, clipped[i].unicode());
        // The length is in bytes and counts the terminator: "Book" gives 10.
        put16(entry, 64, std::uint16_t((clipped.size() + 1) * 2));
        entry[66] = char(type);
        entry[67] = 1; // black
    }
    put32(entry, 68, NoStream); // left sibling
    put32(entry, 72, NoStream); // right sibling
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

} // namespace

CompoundFileWriter::CompoundFileWriter(QIODevice& device) : device_(device)
{
    ok_ = device_.write(QByteArray(SectorSize, '\0')) == SectorSize; // the header, written last
}

// Once a write has failed, nothing more is written.
bool CompoundFileWriter::append(const QByteArray& bytes)
{
    ok_ = ok_ && device_.write(bytes) == bytes.size();
    streamSize_ += bytes.size();
    return ok_;
}

bool CompoundFileWriter::finish(const QString& streamName)
{
    const std::int64_t size = std::max(streamSize_, MiniStreamCutoff);
    // Sizes and sector numbers are 32-bit in the file, and the highest sector numbers are reserved
    // as markers.
    if (size > std::int64_t(0xFFFFFFF0) - 2 * SectorSize)
        return false;
    const std::int64_t streamSectors = (size + SectorSize - 1) / SectorSize;
    // Pads to whole sectors: 5000 bytes take 10 sectors and 120 zeros, 100 bytes are raised to
    // 4096 with 3996 zeros.
    if (!append(QByteArray(streamSectors * SectorSize - streamSize_, '\0')))
        return false;

    // The tables must also map their own sectors: grow until they fit.
    std::int64_t fatSectors = 0;
    std::int64_t difatSectors = 0;
    // With 127 stream sectors and the directory, 128 entries fit one FAT sector; that sector is
    // the 129th, so the next round needs two, and the third round confirms it.
    for (;;) {
        const std::int64_t total = streamSectors + 1 + fatSectors + difatSectors;
        const std::int64_t fat = (total + EntriesPerSector - 1) / EntriesPerSector;
        // A DIFAT sector lists 127 FAT sectors, as its last entry links to the next one. 110 FAT
        // sectors need one, 237 need two.
        const std::int64_t difat =
            fat > HeaderDifatEntries
                ? (fat - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                : 0;
        if (fat == fatSectors && difat == difatSectors)
            break;
        fatSectors = fat;
        difatSectors = difat;
    }
    // Sectors are numbered from behind the header: stream, directory, FAT, DIFAT. The writes at
    // the end must keep this order.
    const auto directorySector = std::uint32_t(streamSectors);
    const auto firstFat = directorySector + 1;
    const auto firstDifat = std::uint32_t(firstFat + fatSectors);

    QByteArray directory;
    // Child 1 is the index of the stream's entry below. The root has no mini stream, so its chain
    // is empty.
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directory += directoryEntry(streamName, 2, NoStream, 0, std::uint32_t(size));
    // Two unused entries fill the directory sector, which holds four.
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);

    std::vector<std::uint32_t> fat(size_t(fatSectors * EntriesPerSector), FreeSector);
    // Each stream sector points to the next, as they lie in one run.
    for (std::int64_t i = 0; i + 1 < streamSectors; ++i)
        fat[size_t(i)] = std::uint32_t(i + 1);
    fat[size_t(streamSectors - 1)] = EndOfChain;
    fat[directorySector] = EndOfChain;
    for (std::int64_t i = 0; i < fatSectors; ++i)
        fat[size_t(firstFat + i)] = FatSector;
    for (std::int64_t i = 0; i < difatSectors; ++i)
        fat[size_t(firstDifat + i)] = DifatSector;
    QByteArray tables(qsizetype(fat.size() * 4), '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        put32(tables, qsizetype(i * 4), fat[i]);

    // FAT sectors beyond the header's 109 are listed in chained DIFAT sectors.
    QByteArray difat(qsizetype(difatSectors * SectorSize), '\0');
    for (std::int64_t s = 0; s < difatSectors; ++s) {
        for (int i = 0; i < EntriesPerSector - 1; ++i) {
            const std::int64_t index = HeaderDifatEntries + s * (EntriesPerSector - 1) + i;
            put32(difat, qsizetype(s * SectorSize + i * 4),
                  index < fatSectors ? std::uint32_t(firstFat + index) : FreeSector);
        }
        put32(difat, qsizetype(s * SectorSize + SectorSize - 4),
              s + 1 < difatSectors ? std::uint32_t(firstDifat + s + 1) : EndOfChain);
    }

    QByteArray header(SectorSize, '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // Copies the eight signature bytes without the literal's terminator.
    std::copy(signature, signature + 8, header.data());
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // 512-byte sectors
    put16(header, 32, 6);      // 64-byte mini sectors
    put32(header, 44, std::uint32_t(fatSectors));
    put32(header, 48, directorySector);
    put32(header, 56, std::uint32_t(MiniStreamCutoff));
    put32(header, 60, EndOfChain); // no mini FAT
    put32(header, 68, difatSectors > 0 ? firstDifat : EndOfChain);
    put32(header, 72, std::uint32_t(difatSectors));
    for (int i = 0; i < HeaderDifatEntries; ++i)
        put32(header, 76 + i * 4, i < fatSectors ? std::uint32_t(firstFat + i) : FreeSector);

    // The header goes last, so a file whose earlier writes failed has no signature.
    return ok_ && device_.write(directory) == directory.size() &&
           device_.write(tables) == tables.size() && device_.write(difat) == difat.size() &&
           device_.seek(0) && device_.write(header) == header.size();
}

} // namespace korvant
