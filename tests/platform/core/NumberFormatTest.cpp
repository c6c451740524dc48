// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/NumberFormat.h"
#include "platform/core/Errors.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace korvant;

namespace {

// Checks the conversions between text and numbers in both directions, by tables of accepted and
// refused texts, by comparison with the C library and by reading written values back. The decimal
// separator is one setting shared by the whole process, so the tests that change it build on this
// fixture, whose TearDown restores the system's choice even after a failed assertion. The integer
// tests do not touch the separator and need no fixture.
class SeparatorTest : public testing::Test
{
protected:
    void TearDown() override { resetDecimalSeparatorFromSystem(); }
};

// Cases written with ',' as the separator; the point run swaps ',' and '.'.
struct FloatCase
{
    const char* text;
    // Empty when the text must be refused.
    std::optional<double> value;
};

// Spaces around the number are dropped, wide and non-breaking ones included, but not spaces inside
// it. One decimal mark of either kind is allowed, and digits may be missing on one side of it but
// not on both. 9007199254740993 is 2^53 + 1, which no double holds, and the tie goes to the even
// neighbour 2^53. A value too small becomes 0, while one too large is refused: 1e-400 is accepted
// and 1e400 is not.
const FloatCase floatCases[] = {
    {"1,5", 1.5},
    {" 1,5 ", 1.5},
    {"\t-2\t", -2.0},
    {"+3", 3.0},
    {",5", 0.5},
    {"5,", 5.0},
    {"007", 7.0},
    {"1e3", 1000.0},
    {"1E-3", 0.001},
    {"-1,5e+2", -150.0},
    {"2,5E002", 250.0},
    {"\u00A01,5\u3000", 1.5},
    {"0,1000000000000000055511151231257827", 0.1},
    {"9007199254740993", 9007199254740992.0},
    {"1e-400", 0.0},
    {"00000000000000000000000000000000000000000000000000000000000000000000001,25", 1.25},
    {"", std::nullopt},
    {"  ", std::nullopt},
    {",", std::nullopt},
    {"-", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"1.5", 1.5}, // the other mark: a file written under the other locale
    {"-,25e1", -2.5},
    {".5", 0.5},
    {"1,5.", std::nullopt},
    {"1.5,", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1,5,", std::nullopt},
    {"1,,5", std::nullopt},
    {"1,000.5", std::nullopt}, // both marks: ambiguous, stays text
    {"1.000,5", std::nullopt},
    {"1 000", std::nullopt},
    {"e5", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"1e1,5", std::nullopt},
    {"1e 5", std::nullopt},
    {"1f", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"0x10", std::nullopt},
    {"1e400", std::nullopt},
    {"\u0661", std::nullopt}, // a digit, but not an ASCII one
};

QString withSeparator(const char* text, QChar separator)
{
    QString s = QString::fromUtf8(text);
    // Both marks are swapped in one pass, so "1,000.5" becomes "1.000,5". Two replacements in a
    // row would turn every mark into the same one.
    if (separator == u'.') {
        for (QChar& c : s)
            c = c == u',' ? u'.' : c == u'.' ? u',' : c;
    }
    return s;
}

// Adds only the parameter interface, because SeparatorTest already derives from testing::Test and
// a second such base would be ambiguous.
class FloatGrammar : public SeparatorTest, public testing::WithParamInterface<char16_t>
{
};

TEST_P(FloatGrammar, AcceptsExactlyTheGrammar)
{
    setDecimalSeparator(QChar(GetParam()));
    for (const FloatCase& c : floatCases) {
        const QString text = withSeparator(c.text, QChar(GetParam()));
        SCOPED_TRACE(text.toStdString());
        const std::optional<double> value = tryStrToFloat(text);
        // Stops the run for this separator at the first disagreement; the trace above names the
        // text.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            // Compared without tolerance, since reading must give the nearest double: the long
            // form of 0,1 in the table has to yield exactly 0.1.
            EXPECT_EQ(*value, *c.value);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, FloatGrammar, testing::Values(u',', u'.'));

TEST_F(SeparatorTest, FloatErrorQuotesTheTextAsGiven)
{
    setDecimalSeparator(u',');
    EXPECT_EQ(strToFloat(QStringLiteral(" 2,5 ")), 2.5);
    try {
        // Both marks in one number are refused. The message must keep the outer spaces, although
        // they are dropped for parsing.
        strToFloat(QStringLiteral(" 1.5,0 "));
        FAIL() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("' 1.5,0 ' is not a valid floating point value"));
    }
}

TEST_F(SeparatorTest, NegativeZeroKeepsItsSign)
{
    // -0.0 == 0.0 is true, so a comparison of values could not notice a lost sign.
    EXPECT_TRUE(std::signbit(*tryStrToFloat(QStringLiteral("-0"))));
}

TEST(StrToInt, AcceptsSignedDecimalIntegersThatFit)
{
    // The two limits of a signed 64-bit number are accepted and the next number beyond each is
    // refused. Twenty nines would not fit an unsigned one either. Text with a mark or an exponent
    // is refused even where the value is whole, as in "1.0" and "1e3".
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"12", 12},
        {" -7 ", -7},
        {"+0", 0},
        {"0012", 12},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1,0", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"1 2", std::nullopt},
        {"0x1F", std::nullopt},
        {"$1F", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tryStrToInt(QString::fromUtf8(text)), value);
    }
}

TEST(StrToInt, ErrorQuotesTheText)
{
    try {
        strToInt(QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("'x' is not a valid integer value"));
    }
}

// The text's short cuts (the shortest digits, or those rounded to 15)
// must give the digits of the double rounded to 15 itself: held against
// the C library's rounding of every kind of bit pattern, near the rounding
// boundary most of all.
TEST_F(SeparatorTest, FloatToStrRoundsLikeTheCLibrary)
{
    // strtod reads a point in the C locale, so the text under test is written with one.
    setDecimalSeparator(u'.');
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(20261221);
    for (int i = 0; i < 300000; ++i) {
        std::uint64_t bits = random();
        // Every third value is a whole number from -1000000 to 999999 divided by a power of two up
        // to 2^19, which is exact. With i = 3 and a remainder of 1000001 it is 1 / 8 = 0.125.
        if (i % 3 == 0) // short decimals, whose shortest digits are few
            bits = std::bit_cast<std::uint64_t>(double(std::int64_t(bits % 2000000) - 1000000) /
                                                double(1 << (i % 20)));
        const double value = std::bit_cast<double>(bits);
        // Random bits also form NaN and infinities, which have no digits to compare.
        if (!std::isfinite(value) || value == 0)
            continue;
        char reference[40];
        // One digit before the point and 14 after it make 15 significant digits.
        std::snprintf(reference, sizeof reference, "%.14e", value);
        const double want = std::strtod(reference, nullptr);
        // Both texts are read back to doubles, so a difference in notation alone, such as 1E15
        // against 1.00000000000000e+15, does not count.
        const double got = std::strtod(floatToStr(value).toLatin1().constData(), nullptr);
        ASSERT_EQ(got, want) << reference << " gave " << floatToStr(value).toStdString();
    }
}

TEST_F(SeparatorTest, FloatToStrIsTheGeneralFifteenDigitFormat)
{
    setDecimalSeparator(u',');
    // Values are rounded to 15 digits and lose their trailing zeros: 0.1 + 0.2 is
    // 0.30000000000000004 and gives "0,3". Decimal exponents from -5 to 14 are written plainly and
    // others with E, judged after rounding, so 999999999999999.9 becomes "1E15". Subnormal doubles
    // lie so far apart that the one nearest to 1e-310 already differs within 15 digits.
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0,3"},
        {0.0, "0"},
        {-0.0, "0"},
        {100.0, "100"},
        {-2.5, "-2,5"},
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E15"},
        {1e15, "1E15"},
        {123456789012345678.0, "1,23456789012346E17"},
        {1e20, "1E20"},
        {-1.5e20, "-1,5E20"},
        {1e-5, "0,00001"},
        {0.000012345, "0,000012345"},
        {0.00000999999, "9,99999E-6"},
        {1.5e-7, "1,5E-7"},
        {1e-300, "1E-300"},
        // 15 digits of the largest double would read back out of range.
        {std::numeric_limits<double>::max(), "1,7976931348623157E308"},
        {-std::numeric_limits<double>::max(), "-1,7976931348623157E308"},
        {1.79769313486231e308, "1,79769313486231E308"},
        {std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
        // Where the shortest digits stand in for the rounding: 15 of them,
        // 16 of them, the smallest normal double, a subnormal one with few.
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1,23456789012346E15"},
        {std::numeric_limits<double>::min(), "2,2250738585072E-308"},
        {1e-310, "9,99999999999997E-311"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(floatToStr(value), QString::fromUtf8(text));
    }
    // Changing the separator midway shows that the next text follows it.
    setDecimalSeparator(u'.');
    EXPECT_EQ(floatToStr(-1.25e-7), QStringLiteral("-1.25E-7"));
}

// The largest double was written as 1.79769313486232E308, which the reader
// then refused as out of range: a saved table could not be read back.
TEST_F(SeparatorTest, ExtremeValuesReadBackFromTheirText)
{
    // 1.7976931348623155e308 is below the largest double, but rounded to 15 digits it too becomes
    // 1.79769313486232E308, which is above it.
    const double values[] = {std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             1.7976931348623155e308,
                             -1e-310};
    for (const char16_t separator : {u',', u'.'}) {
        setDecimalSeparator(QChar(separator));
        for (const double value : values) {
            const QString text = floatToStr(value);
            SCOPED_TRACE(text.toStdString());
            const std::optional<double> back = tryStrToFloat(text);
            ASSERT_TRUE(back.has_value());
            // Rounding to 15 digits moves a value by at most 5e-15 of its size. For the two
            // subnormal values the tolerance itself underflows to 0, so they must come back
            // exactly.
            EXPECT_NEAR(*back, value, std::fabs(value) * 1e-14);
            EXPECT_EQ(std::signbit(*back), std::signbit(value));
        }
        // The largest double gets 17 digits in its text and must return without any loss.
        EXPECT_EQ(*tryStrToFloat(floatToStr(std::numeric_limits<double>::max())),
                  std::numeric_limits<double>::max());
    }
}

} // namespace
