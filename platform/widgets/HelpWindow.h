// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextBrowser;

namespace korvant {

// The program's own reader of its help pages, for a desktop that cannot open
// them: our HTML with its pictures and links between sections. Links to other
// places go to the desktop. A window of its own, kept by its owner and
// raised again at the next request.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* owner);

    // Shows the page, its pictures read beside it.
    void showPage(const QString& path);

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_; // child
};

} // namespace korvant
