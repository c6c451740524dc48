// SPDX-License-Identifier: GPL-3.0-or-later
#include "krv/KRV.h"

#include "platform/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvant {
namespace {

// Checks the blank-trimming, decimal-mark and scaling helpers against tables of literal inputs and
// results. The fixture exists for its teardown: one test changes the decimal separator, a setting
// that outlives the test, so it is put back to the system's after each one. The numeric tests also
// pin what empty columns and zero scales give, which is 0 and not NaN or an error.
class Krv : public ::testing::Test
{
protected:
    void TearDown() override { resetDecimalSeparatorFromSystem(); }
};

TEST_F(Krv, ProbelDelTrimsUnicodeBlanksAtBothEndsOnly)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"\t 12,5 \r", "12,5"},
        {QString::fromUtf8("\u00A0x\u2007"), "x"},
        {QString::fromUtf8("\u3000\u202F"), ""},
        {"  Temperature (C)  ", "Temperature (C)"},
        {"1 000", "1 000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProbelDel(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(ProbelDelView(c.in), c.out) << c.in.toStdString();
    }
}

// A text that would not be a number after the swap comes back as it was. With '.' set, "1,5"
// becomes "1.5", but "1,234,5" would still hold two marks and stays unchanged.
TEST_F(Krv, TchkVZptSwapsTheMarkOnlyWhenTheResultConverts)
{
    const struct
    {
        char separator;
        QString in, out;
    } cases[] = {
        {'.', "1,5", "1.5"},         {'.', "1.5", "1.5"},
        {',', "1.5", "1,5"},         {',', "1,5", "1,5"},
        {',', "-2.5E-3", "-2,5E-3"}, {'.', ".5", ".5"},
        {',', ".5", ",5"},           {'.', "12", "12"},
        {'.', "n/a", "n/a"},         {'.', "a,b", "a,b"},
        {'.', "1,234,5", "1,234,5"}, {',', "1.234,5", "1.234,5"},
        {'.', "1,5 m", "1,5 m"},     {'.', ",", ","},
    };
    for (const auto& c : cases) {
        setDecimalSeparator(QChar(c.separator));
        EXPECT_EQ(TchkVZpt(c.in), c.out) << c.separator << " " << c.in.toStdString();
        // The initial "x" shows that the appending form adds to its target and does not overwrite
        // it.
        QString appended = "x";
        appendTchkVZpt(appended, c.in);
        EXPECT_EQ(appended, "x" + c.out) << c.separator << " " << c.in.toStdString();
    }
}

TEST_F(Krv, ExtremesOfValuesAndOfNone)
{
    // Maxa compares magnitudes, so -3 outweighs 2 and gives 3; Maxm and Mina keep the sign.
    const std::vector<double> v{-3, 2, 0.5};
    EXPECT_EQ(Maxa(v), 3);
    EXPECT_EQ(Maxm(v), 2);
    EXPECT_EQ(Mina(v), -3);
    EXPECT_EQ(Maxa(std::vector<double>{-7}), 7);
    const std::vector<double> none;
    EXPECT_EQ(Maxa(none), 0);
    EXPECT_EQ(Maxm(none), 0);
    EXPECT_EQ(Mina(none), 0);
}

TEST_F(Krv, NormirDividesByTheScaleAndGivesZeroForNone)
{
    const double v[] = {5, -3};
    EXPECT_EQ(Normir(v, 0, 2), 2.5);
    EXPECT_EQ(Normir(v, 1, -3), 1);
    EXPECT_EQ(Normir(v, 0, 0), 0);
}

// The mapping is 2(v - min)/(max - min) - 1: 3 between 2 and 6 gives 2·1/4 - 1 = -0.5. Equal
// limits would divide by zero, and 0 is expected there.
TEST_F(Krv, NormirMMMapsMinimumToMaximumOntoMinusOneToOne)
{
    const double v[] = {2, 6, 4, 3};
    EXPECT_EQ(NormirMM(v, 0, 6, 2), -1);
    EXPECT_EQ(NormirMM(v, 1, 6, 2), 1);
    EXPECT_EQ(NormirMM(v, 2, 6, 2), 0);
    EXPECT_EQ(NormirMM(v, 3, 6, 2), -0.5);
    EXPECT_EQ(NormirMM(v, 0, 2, 2), 0);
}

} // namespace
} // namespace korvant
