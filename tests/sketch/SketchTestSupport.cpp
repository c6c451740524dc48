// SPDX-License-Identifier: GPL-3.0-or-later
#include "SketchTestSupport.h"

#include <QFile>
#include <QTest>

namespace korvant::sketch::test {

// Opens a shown window for each test on this fixture and turns the files it writes into lines that
// can be compared with computed ones. The window takes the runner in its constructor, so the
// fixture must declare runner before form: members are built in that order and destroyed in
// reverse.
SketchWindowTest::SketchWindowTest() : form(std::make_unique<TForm1>(runner))
{
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

SketchWindowTest::~SketchWindowTest() = default;

QAction* SketchWindowTest::action(const char* name) const
{
    return child<QAction>(name);
}

QStringList SketchWindowTest::messageTexts() const
{
    QStringList texts;
    for (const ShownMessage& message : runner.messages)
        texts.append(message.text);
    return texts;
}

QStringList readCrLfLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
    // A text that ends in CR LF splits with an empty last entry: "a\r\nb\r\n" gives "a", "b" and
    // "".
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
    return lines;
}

QStringList expectedLines(const QString& title, const std::vector<int>& heights)
{
    QStringList lines{title};
    for (int height : heights)
        lines.append(QString::number(height));
    return lines;
}

} // namespace korvant::sketch::test
