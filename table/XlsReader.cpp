#include "table/XlsReader.h"

#include "platform/core/NumberFormat.h"
#include "table/BiffResultCells.h"
#include "table/SheetCells.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <freexl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvant {

namespace {

// libfreexl runs in a child process: some well-formed files (texts spread
// over more than two CONTINUE records) and crafted ones make it crash or
// loop, and that must end the import with an error, not the program. The
// child sends the first sheet's cells through a pipe:
//   status (int32), rows (uint32), columns (uint16), then per cell
//   row (uint32), column (uint16), type (uint8) and its value: int32,
//   double, or length (uint32) and UTF-8 bytes; a row of EndOfCells ends.
// The cells libfreexl leaves out (booleans, errors, formula results) follow
// with types of their own: a byte, a double, or length and UTF-16 units.
constexpr std::uint32_t EndOfCells = 0xFFFFFFFF;
enum ResultType : unsigned char
{
    ResultBoolean = 201,
    ResultError,
    ResultNumber,
    ResultDate1900,
    ResultDate1904,
    ResultText
};
constexpr int ReaderTimeoutMs = 60000;

class PipeWriter
{
public:
    explicit PipeWriter(int fd) : fd_(fd) { buffer_.reserve(Capacity); }
    template <typename T> void put(const T& value) { bytes(&value, sizeof value); }
    void bytes(const void* data, size_t size)
    {
        if (buffer_.size() + size > Capacity)
            flush();
        if (size > Capacity) {
            send(static_cast<const char*>(data), size);
            return;
        }
        buffer_.insert(buffer_.end(), static_cast<const char*>(data),
                       static_cast<const char*>(data) + size);
    }
    bool flush()
    {
        const bool sent = send(buffer_.data(), buffer_.size());
        buffer_.clear();
        return sent;
    }

private:
    static constexpr size_t Capacity = 64 * 1024;
    bool send(const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= size_t(written);
        }
        return true;
    }
    int fd_;
    std::vector<char> buffer_;
};

void sendResultCells(const char* path, PipeWriter& out)
{
    std::vector<char> file;
    if (std::FILE* stream = std::fopen(path, "rb")) {
        char block[65536];
        for (size_t got; (got = std::fread(block, 1, sizeof block, stream)) > 0;)
            file.insert(file.end(), block, block + got);
        std::fclose(stream);
    }
    const BiffResults results = readBiffResultCells(file);
    for (const BiffResultCell& cell : results.cells) {
        out.put(std::uint32_t(cell.row));
        out.put(cell.column);
        switch (cell.kind) {
        case BiffResultCell::Kind::Boolean:
        case BiffResultCell::Kind::Error:
            out.put(cell.kind == BiffResultCell::Kind::Boolean ? ResultBoolean : ResultError);
            out.put(cell.value);
            break;
        case BiffResultCell::Kind::Number:
            out.put(!cell.isDate       ? ResultNumber
                    : results.date1904 ? ResultDate1904
                                       : ResultDate1900);
            out.put(cell.number);
            break;
        case BiffResultCell::Kind::Text:
            out.put(ResultText);
            out.put(std::uint32_t(cell.text.size()));
            out.bytes(cell.text.data(), cell.text.size() * sizeof(char16_t));
            break;
        }
    }
}

// The child's whole work; returns its exit code.
int serveSheet(const char* path, int fd)
{
    PipeWriter out(fd);
    const void* handle = nullptr;
    std::int32_t status = freexl_open(path, &handle);
    unsigned int sheets = 0;
    if (status == FREEXL_OK &&
        (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0))
        status = FREEXL_BIFF_ILLEGAL_SHEET_INDEX;
    if (status == FREEXL_OK)
        status = freexl_select_active_worksheet(handle, 0);
    std::uint32_t rows = 0;
    std::uint16_t columns = 0;
    if (status == FREEXL_OK)
        status = freexl_worksheet_dimensions(handle, &rows, &columns);
    out.put(status);
    out.put(rows);
    out.put(columns);
    for (std::uint32_t row = 0; status == FREEXL_OK && row < rows; ++row) {
        for (std::uint16_t column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            status = freexl_get_cell_value(handle, row, column, &value);
            if (status != FREEXL_OK)
                break;
            if (value.type == FREEXL_CELL_NULL)
                continue;
            out.put(row);
            out.put(column);
            out.put(value.type);
            if (value.type == FREEXL_CELL_INT) {
                out.put(std::int32_t(value.value.int_value));
            } else if (value.type == FREEXL_CELL_DOUBLE) {
                out.put(value.value.double_value);
            } else {
                const auto length = std::uint32_t(std::strlen(value.value.text_value));
                out.put(length);
                out.bytes(value.value.text_value, length);
            }
        }
    }
    if (status == FREEXL_OK)
        sendResultCells(path, out);
    out.put(EndOfCells);
    out.put(status);
    const bool sent = out.flush();
    freexl_close(handle);
    return sent ? 0 : 1;
}

QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("The file cannot be read.");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("There is not enough memory to read it.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("The compound file holds no workbook.");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return QStringLiteral("The workbook has no worksheet.");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("Its text is in an unknown character set.");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("The file is damaged or crafted to harm.");
    default:
        return QStringLiteral("The compound file or its workbook is damaged (%1).").arg(code);
    }
}

// The parent's end: the child process and the reading side of its pipe.
class SheetChild
{
public:
    SheetChild(const QString& path) : path_(path)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throwWorkbookError(path, QStringLiteral("The .xls reader cannot be started."));
        const QByteArray native = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            ::_exit(serveSheet(native.constData(), fds[1]));
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            throwWorkbookError(path, QStringLiteral("The .xls reader cannot be started."));
        }
        fd_ = fds[0];
    }
    ~SheetChild()
    {
        ::close(fd_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    SheetChild(const SheetChild&) = delete;
    SheetChild& operator=(const SheetChild&) = delete;

    template <typename T> T get()
    {
        T value;
        bytes(&value, sizeof value);
        return value;
    }
    void bytes(void* data, size_t size)
    {
        auto* out = static_cast<char*>(data);
        while (size > 0) {
            if (next_ == buffer_.size())
                fill();
            const size_t count = std::min(size, buffer_.size() - next_);
            std::memcpy(out, buffer_.data() + next_, count);
            next_ += count;
            out += count;
            size -= count;
        }
    }
    // Waits for a clean exit of the child.
    void finish()
    {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed();
    }

private:
    [[noreturn]] void failed() const
    {
        throwWorkbookError(path_, QStringLiteral("The .xls reader failed on it: the file is "
                                                 "damaged or holds what the reader cannot take."));
    }
    void fill()
    {
        buffer_.resize(64 * 1024);
        next_ = 0;
        for (;;) {
            pollfd wait{fd_, POLLIN, 0};
            const int ready = ::poll(&wait, 1, ReaderTimeoutMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                failed();
            const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                failed(); // the child died before it had sent everything
            buffer_.resize(size_t(got));
            return;
        }
    }

    QString path_;
    pid_t pid_ = -1;
    int fd_ = -1;
    std::vector<char> buffer_;
    size_t next_ = 0;
};

QString valueText(unsigned char type, const QString& text)
{
    switch (type) {
    case FREEXL_CELL_DATE: {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? dateText(date) : text;
    }
    case FREEXL_CELL_DATETIME: {
        const QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!moment.isValid())
            return text;
        return moment.time() == QTime(0, 0) ? dateText(moment.date())
                                            : dateTimeText(moment.date(), moment.time());
    }
    case FREEXL_CELL_TIME: {
        const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        return time.isValid() ? timeText(time) : text;
    }
    default:
        return text;
    }
}

} // namespace

LoadedCounts readXls(DataTable& table, const QString& path)
{
    SheetChild child(path);
    const auto status = child.get<std::int32_t>();
    const auto rows = child.get<std::uint32_t>();
    const auto columns = child.get<std::uint16_t>();
    if (status != FREEXL_OK)
        throwWorkbookError(path, freexlReason(status));

    SheetCells cells(table);
    if (rows > 0 && columns > 0)
        cells.touch(columns - 1, rows - 1);
    QByteArray text;
    for (;;) {
        const auto row = child.get<std::uint32_t>();
        if (row == EndOfCells)
            break;
        const auto column = child.get<std::uint16_t>();
        const auto type = child.get<unsigned char>();
        if (type == ResultBoolean) {
            cells.set(column, row,
                      child.get<std::uint8_t>() ? QStringLiteral("True") : QStringLiteral("False"));
        } else if (type == ResultError) {
            cells.set(column, row, QString::fromLatin1(biffErrorText(child.get<std::uint8_t>())));
        } else if (type == ResultNumber || type == ResultDate1900 || type == ResultDate1904) {
            const double number = child.get<double>();
            std::optional<QString> date;
            if (type != ResultNumber)
                date = serialDateText(number, type == ResultDate1904);
            cells.set(column, row, date ? *date : floatToStr(number));
        } else if (type == ResultText) {
            std::u16string units(child.get<std::uint32_t>(), u'\0');
            child.bytes(units.data(), units.size() * sizeof(char16_t));
            cells.set(column, row, QString::fromStdU16String(units));
        } else if (type == FREEXL_CELL_INT) {
            cells.set(column, row, floatToStr(double(child.get<std::int32_t>())));
        } else if (type == FREEXL_CELL_DOUBLE) {
            cells.set(column, row, floatToStr(child.get<double>()));
        } else {
            text.resize(qsizetype(child.get<std::uint32_t>()));
            child.bytes(text.data(), size_t(text.size()));
            cells.set(column, row, valueText(type, QString::fromUtf8(text)));
        }
    }
    if (const auto last = child.get<std::int32_t>(); last != FREEXL_OK)
        throwWorkbookError(path, freexlReason(last));
    child.finish();
    return cells.finish();
}

} // namespace korvant
