// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace korvant {

// A view of one stored cell's text, in the form the table keeps it: one
// byte a character (Latin-1) where every character of its block fits one,
// else UTF-16. Valid until the table next changes.
class CellText
{
public:
    CellText() = default;
    explicit CellText(QLatin1StringView text)
        : data_(text.data()), size_(text.size()), latin1_(true)
    {
    }
    explicit CellText(QStringView text) : data_(text.utf16()), size_(text.size()), latin1_(false) {}

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    bool isLatin1() const { return latin1_; }
    // The text in its form; only the form isLatin1 names holds it.
    QLatin1StringView latin1() const
    {
        return latin1_ ? QLatin1StringView(static_cast<const char*>(data_), size_)
                       : QLatin1StringView();
    }
    QStringView utf16() const
    {
        return latin1_ ? QStringView() : QStringView(static_cast<const char16_t*>(data_), size_);
    }
    char16_t at(qsizetype i) const
    {
        return latin1_ ? char16_t(static_cast<const unsigned char*>(data_)[i])
                       : static_cast<const char16_t*>(data_)[i];
    }
    QString toString() const { return latin1_ ? latin1().toString() : utf16().toString(); }

    // visit(QLatin1StringView) or visit(QStringView), whichever form it is in.
    template <typename Visit> decltype(auto) visit(Visit&& visit) const
    {
        return latin1_ ? visit(latin1()) : visit(utf16());
    }

    friend bool operator==(const CellText& a, const CellText& b)
    {
        if (a.size_ != b.size_)
            return false;
        for (qsizetype i = 0; i < a.size_; ++i)
            if (a.at(i) != b.at(i))
                return false;
        return true;
    }
    friend bool operator==(const CellText& a, QStringView b) { return a == CellText(b); }

private:
    const void* data_ = nullptr;
    qsizetype size_ = 0;
    bool latin1_ = true;
};

// A cell's text as UTF-16, for code that takes a QStringView: a view of the
// cell where it is stored so, else its characters widened, on the stack
// when they are few. Valid while both live.
class Utf16Cell
{
public:
    explicit Utf16Cell(const CellText& cell);
    Utf16Cell(const Utf16Cell&) = delete;
    Utf16Cell& operator=(const Utf16Cell&) = delete;

    QStringView view() const { return view_; }

private:
    static constexpr qsizetype Small = 128;
    char16_t small_[Small];
    QString large_;
    QStringView view_;
};

} // namespace korvant
