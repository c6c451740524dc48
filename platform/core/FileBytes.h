// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/BoundedRead.h"
#include "platform/core/Errors.h"
#include "platform/core/NamedFile.h"
#include "platform/core/Parallel.h"
#include "platform/core/TextLineFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace korvant::textfile {

FileError tooLarge(const QString& path);

// Reads size bytes from offset of the open file fd into `into`, in parts of `part` bytes side
// by side on the team; returns the bytes read, up to the first part that came short (the file
// was cut meanwhile). Throws the file error for path with the system's reason.
qsizetype readInParts(int fd, char* into, std::int64_t offset, qsizetype size, qsizetype part,
                      ParallelTeam& team, const QString& path);

// Room for a file's bytes straight from the system, not from the heap: a
// passing buffer of many megabytes would otherwise make the allocator hand
// out fresh pages for the table that is filled while it lives.
class ByteBuffer
{
public:
    // populate: resident at once, for a file this thread reads into it
    // straight away; threads that read parts of it bring in their own pages.
    ByteBuffer(qsizetype size, bool populate) : size_(size)
    {
        if (size_ == 0)
            return;
        void* p = ::mmap(nullptr, std::size_t(size_), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0), -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(p);
    }
    ~ByteBuffer()
    {
        if (data_)
            ::munmap(data_, std::size_t(size_));
    }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    char* data() const { return data_; }
    // The whole pages from begin to end go back to the system; they read as zeros after.
    void release(const char* begin, const char* end) const
    {
        const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t low = std::max(std::uintptr_t(begin), std::uintptr_t(data_));
        const std::uintptr_t high = std::min(std::uintptr_t(end), std::uintptr_t(data_ + size_));
        const std::uintptr_t first = (low + page - 1) / page * page;
        const std::uintptr_t last = high / page * page;
        if (data_ && first < last)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }

private:
    char* data_ = nullptr;
    qsizetype size_;
};

// A file's bytes, read whole. Read, not mapped: another program cutting the
// file short while it is read would end this one with a bus error. With a
// team, the team reads the file in parts side by side, each into its own
// stretch of the buffer.
class FileBytes
{
public:
    explicit FileBytes(const QString& path, ParallelTeam* team = nullptr) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw FileError::cannotOpen(path, file_.errorString());
        // Every encoding makes at most one character of a byte.
        if (file_.size() > TextLines::MaxCharacters)
            throw tooLarge(path);
        if (file_.isSequential()) {
            owned_ = readUpTo(file_, TextLines::MaxCharacters, path);
            if (owned_.size() > TextLines::MaxCharacters)
                throw tooLarge(path);
            bytes_ = owned_;
            return;
        }
        // What the file holds when it is opened; a file that grows meanwhile is
        // read as it was.
        const qsizetype size = file_.size();
        constexpr qsizetype Part = 512 * 1024;
        const int fd = file_.handle();
        if (team && team->threads() > 1 && size > 2 * Part && fd >= 0) {
            buffer_.emplace(size, false);
            bytes_ = QByteArrayView(buffer_->data(),
                                    readInParts(fd, buffer_->data(), 0, size, Part, *team, path));
            return;
        }
        buffer_.emplace(size, true);
        qsizetype got = 0;
        while (got < size) {
            const qint64 n = file_.read(buffer_->data() + got, size - got);
            if (n < 0)
                throw FileError::cannotOpen(path, file_.errorString());
            if (n == 0)
                break;
            got += n;
        }
        bytes_ = QByteArrayView(buffer_->data(), got);
    }

    QByteArrayView bytes() const { return bytes_; }
    // Gives back the memory of bytes from begin to end that a reading is done with, for
    // a file it read into memory of its own; nothing for one read into a heap array.
    void release(const char* begin, const char* end) const
    {
        if (buffer_)
            buffer_->release(begin, end);
    }

private:
    NamedFile file_;
    std::optional<ByteBuffer> buffer_;
    QByteArray owned_;
    QByteArrayView bytes_;
};

} // namespace korvant::textfile
