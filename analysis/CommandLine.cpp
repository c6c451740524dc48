// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/About.h"
#include "analysis/Main.h"
#include "analysis/Options.h"
#include "analysis/views/GraphView.h"
#include "platform/core/NamedFile.h"
#include "table/formats/FormatTable.h"

#include <QFileInfo>

namespace korvant {

void TForm1::FormCreate(const QStringList& arguments)
{
    Form4 = new TForm4(runner_, ui.OptionsAction->icon(), this);
    connectOptions();
    AboutBox = std::make_unique<TAboutBox>(analysis::aboutDesign());

    // The phase portraits are curves: their points stay in the order drawn.
    ui.Chart2->series(0).setXOrder(XOrder::AsAdded);
    ui.Chart3->series(0).setXOrder(XOrder::AsAdded);

    if (arguments.isEmpty() || !FileStatus::of(arguments.first()).isFile)
        return;
    loadCommandLineFile(arguments.first());
}

void TForm1::loadCommandLineFile(const QString& path)
{
    state.LogActive = true;
    state.ConstructionLog.clear();

    // The extension as written (all lower or all capital letters) says
    // whether the file is one to open; the content then picks the reader.
    const FormatTable formats;
    if (const FileFormat* named = formats.namedBy(path, false)) {
        if (named->role == FormatRole::Project) {
            OpenedProject project = openProject(path);
            const QString shortfall = project.shortfall;
            OpenProjPostr(project.lines, std::move(project.table));
            state.ProjectFileName = path;
            ui.consGraph->setEnabled(graphView_->hasFreeSlot());
            if (!shortfall.isEmpty())
                runner_.showMessage(this, QStringLiteral("\"KORVANT\" system"), shortfall,
                                    MessageIcon::Warning);
        } else {
            takeTable(formats.open(path));
            ui.consGraph->setEnabled(true);
        }
        // The dialogs go on where the file given at start was.
        runner_.recentFolder = QFileInfo(path).absolutePath();
    }

    // Any existing file, even of an unknown kind, ties the window to it.
    ui.Button9->setEnabled(true);
    setCaptionFor(path);
    ui.Button5->setEnabled(true);
    ui.Button6->setEnabled(true);
    ui.SaveProjectasAction->setEnabled(true);
    ui.SaveProjectAction->setEnabled(false);
}

} // namespace korvant
