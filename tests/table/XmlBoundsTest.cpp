// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/XmlBounds.h"

#include <gtest/gtest.h>

#include <string>

using korvant::XmlBounds;

namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

std::string attributes(int count)
{
    std::string all = "<c";
    for (int i = 0; i < count; ++i)
        all += " a" + std::to_string(i) + "=\"1\"";
    return all + "/>";
}

// What the bounds say of the text fed whole, and fed in pieces of every size from 1 byte.
QString verdict(const std::string& xml, std::size_t piece)
{
    XmlBounds bounds;
    QString said;
    for (std::size_t at = 0; at < xml.size() && said.isEmpty(); at += piece)
        said = bounds.scan(xml.data() + at, std::min(piece, xml.size() - at));
    return said;
}

} // namespace

// Bounds that refuse a workbook some program wrote would lose a user's file; bounds that a
// quote, a comment or a cut between pieces fools would let the crafted ones through.
TEST(XmlBounds, RefuseOnlyWhatNoWorkbookHas)
{
    const std::string deep =
        repeated("<x>", XmlBounds::MaxDepth) + repeated("</x>", XmlBounds::MaxDepth);
    struct Case
    {
        const char* what;
        std::string xml;
        const char* refused; // part of the verdict, or nothing
    } cases[] = {
        {"as deep as allowed", deep, nullptr},
        {"one deeper", "<r>" + deep + "</r>", "more than 256 deep"},
        {"closed elements never deepen", repeated("<x/><y a=\"/\"></y>", 10000), nullptr},
        {"as many attributes as allowed", attributes(XmlBounds::MaxAttributes), nullptr},
        {"one more attribute", attributes(XmlBounds::MaxAttributes + 1),
         "more than 1024 attributes"},
        {"marks inside values count for nothing",
         "<c" + repeated(" v=\"a=b>c<d\" w='x=\"y\"'", 600) + "/>", "more than 1024 attributes"},
        {"tags inside comments, CDATA and instructions",
         "<r><!--" + repeated("<x>", 1000) + " --->" + "<![CDATA[" + repeated("<x a=1>", 2000) +
             "]]]><?pi " + repeated("<x>", 1000) + "?></r>",
         nullptr},
        {"nesting after a comment still counts",
         "<!-- <x> -->" + repeated("<x>", XmlBounds::MaxDepth + 1), "more than 256 deep"},
        {"a declaration is passed over", "<?xml version=\"1.0\"?><!DOCTYPE x><r/>", nullptr},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece :
             {c.xml.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
            const QString said = verdict(c.xml, piece);
            if (c.refused)
                EXPECT_TRUE(said.contains(QLatin1String(c.refused)))
                    << c.what << " in pieces of " << piece << ": " << said.toStdString();
            else
                EXPECT_TRUE(said.isEmpty())
                    << c.what << " in pieces of " << piece << ": " << said.toStdString();
        }
    }
}
