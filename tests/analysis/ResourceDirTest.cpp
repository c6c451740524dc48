// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ResourceDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvant {
namespace {

struct Layout
{
    const char* name;
    QStringList folders;  // made under the temporary root
    QStringList files;    // empty files made under the root
    const char* expected; // relative to the root
};

class ResourceDirTest : public testing::TestWithParam<Layout>
{
};

// Guards against an installed program that looks only beside itself and so
// finds no language files or help pages.
TEST_P(ResourceDirTest, FindsTheFolderWhereTheLayoutPutsIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    for (const QString& folder : GetParam().folders)
        ASSERT_TRUE(dir.mkpath(folder));
    for (const QString& file : GetParam().files) {
        QFile made(dir.filePath(file));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }

    const QString found =
        resourceDir(QStringLiteral("Languages"), dir.filePath(QStringLiteral("bin")),
                    dir.filePath(QStringLiteral("prefix/share/korvant")));
    EXPECT_EQ(found, QDir::cleanPath(dir.filePath(QString::fromUtf8(GetParam().expected))));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ResourceDirTest,
    testing::Values(
        Layout{"BuildTree", {"bin/Languages", "share/korvant/Languages"}, {}, "bin/Languages"},
        Layout{
            "RelocatedInstall", {"bin", "share/korvant/Languages"}, {}, "share/korvant/Languages"},
        Layout{"ConfiguredPrefix",
               {"bin", "prefix/share/korvant/Languages"},
               {},
               "prefix/share/korvant/Languages"},
        Layout{"NowhereNamesBesideTheProgram", {"bin"}, {}, "bin/Languages"},
        // A file of that name is not the folder.
        Layout{"FileIsNotAFolder",
               {"bin", "share/korvant/Languages"},
               {"bin/Languages"},
               "share/korvant/Languages"}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvant
