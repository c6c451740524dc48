// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/BlockOutput.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace korvant {
namespace {

// Piece i's bytes: its number, then a run of letters whose length varies from nothing to
// more than a device's buffer, so that pieces of every size meet in one output.
void encodePiece(std::size_t i, PieceBytes& piece)
{
    piece.append(QByteArray::number(qulonglong(i)));
    const qsizetype n = qsizetype(i * 7919 % 97) * (i % 5 == 0 ? 1500 : 3);
    std::memset(piece.room(n), 'a' + char(i % 26), std::size_t(n));
    piece.advance(n);
    piece.append('\n');
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(BlockOutput, PiecesEncodedSideBySideAreWrittenInTheirOrder)
{
    const QTemporaryDir dir;
    for (const std::size_t count : {0, 1, 7, 2000}) {
        QByteArray expected("head\n");
        PieceBytes one;
        for (std::size_t i = 0; i < count; ++i) {
            one.clear();
            encodePiece(i, one);
            expected += one.view();
        }
        const QString path = dir.filePath(QStringLiteral("out%1").arg(count));
        AtomicSave save(path);
        BlockOutput out(save);
        out.write("head\n");
        writePiecesInOrder(out, count, encodePiece);
        out.commit();
        EXPECT_EQ(readAll(path), expected) << count << " pieces";
    }
}

// A failure stops the pieces not yet begun, reaches the caller, and leaves the old file.
TEST(BlockOutput, AFailureStopsTheWorkAndLeavesTheOldFile)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    constexpr std::size_t count = 100000;
    std::atomic<std::size_t> encoded{0};
    const auto encodeUntil = [&](std::size_t failing) {
        return [&, failing](std::size_t i, PieceBytes& piece) {
            ++encoded;
            if (i == failing)
                throw std::runtime_error("no piece");
            encodePiece(i, piece);
        };
    };
    for (const std::size_t failing : {0, 1, 500}) {
        encoded = 0;
        AtomicSave save(path);
        BlockOutput out(save);
        EXPECT_THROW(writePiecesInOrder(out, count, encodeUntil(failing)), std::runtime_error);
        EXPECT_LT(encoded.load(), failing + 1000) << "failing at " << failing;
    }
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept"});

    // A device that takes nothing: the save's error, not every piece encoded first.
    encoded = 0;
    try {
        AtomicSave save(QStringLiteral("/dev/full"));
        BlockOutput out(save);
        writePiecesInOrder(out, count, encodeUntil(count));
        out.commit();
        ADD_FAILURE() << "the full device took everything";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("No space left on device")))
            << error.message().toStdString();
    }
    EXPECT_LT(encoded.load(), 1000u);
}

} // namespace
} // namespace korvant
