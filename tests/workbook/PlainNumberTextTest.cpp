// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/PlainNumberText.h"
#include "platform/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace korvant {
namespace {

double parsed(const QString& text)
{
    const std::string ascii = text.toStdString();
    double value = 0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return value;
}

class PlainNumberTextTest : public testing::TestWithParam<QChar>
{
protected:
    void SetUp() override { setDecimalSeparator(GetParam()); }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }
};

// Fault guarded: a workbook number taken over as written where the general
// format would have written it otherwise (digits, zeros, notation, mark).
TEST_P(PlainNumberTextTest, TakesOnlyWhatTheGeneralFormatWouldWrite)
{
    for (const char* text : {"0", "12", "-3.5", "0.841471", "100", "0.00001", "-0.0001234",
                             "999999999999999", "123456789.012345", "0.123456789012345"}) {
        const std::optional<QString> plain = plainNumberText(QString::fromLatin1(text));
        ASSERT_TRUE(plain) << text;
        EXPECT_EQ(*plain, floatToStr(parsed(QString::fromLatin1(text)))) << text;
    }
    for (const char* text :
         {"-0", "0.0", "1.50", "01", "1.", ".5", "+1", " 1", "1e5", "1E-7", "0.000001",
          "1000000000000000", "0.1234567890123456", "1,5", "", "-", "1.2.3", "nan"}) {
        EXPECT_FALSE(plainNumberText(QString::fromLatin1(text))) << text;
    }
    // Numbers as writers spell them, at every precision: whatever is taken over
    // must be what the general format makes of the number.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-8, 17);
    int taken = 0;
    for (int i = 0; i < 20000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        const QString text = QString::number(value, i % 2 ? 'g' : 'f', 1 + i % 17);
        if (const std::optional<QString> plain = plainNumberText(text)) {
            ++taken;
            ASSERT_EQ(*plain, floatToStr(parsed(text))) << text.toStdString();
        }
    }
    EXPECT_GT(taken, 4000);
}

INSTANTIATE_TEST_SUITE_P(Marks, PlainNumberTextTest, testing::Values(QChar(u'.'), QChar(u',')));

} // namespace
} // namespace korvant
