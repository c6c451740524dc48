// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/HelpWindow.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace korvant {

// Shows local help pages in a browser that fills a window of its own. Each change of source, by
// showPage or a followed link, sets the window's title from the document, or from the file name
// without its last suffix when the document has none.
HelpWindow::HelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(browser_);
    browser_->setOpenExternalLinks(true);
    resize(820, 640);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty()
                           ? QFileInfo(browser_->source().toLocalFile()).completeBaseName()
                           : title);
    });
}

void HelpWindow::showPage(const QString& path)
{
    // Set before the source, since loading the page resolves its relative pictures through this
    // path.
    browser_->setSearchPaths({QFileInfo(path).absolutePath()});
    browser_->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
}

} // namespace korvant
