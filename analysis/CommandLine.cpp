// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/About.h"
#include "analysis/Main.h"
#include "analysis/Options.h"
#include "analysis/views/GraphView.h"
#include "platform/core/TextLineFile.h"
#include "table/DataBaseFiles.h"
#include "table/DataTableModel.h"
#include "table/ReadByFilter.h"
#include "table/Workbook.h"

#include <QFileInfo>

namespace korvant {

namespace {

enum class FileKind
{
    Workbook,
    Project,
    DataBase,
    Text,
    Csv,
    Unknown
};

// The kind by the extension as written: all lower or all capital letters.
FileKind kindOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    // Macro-enabled workbooks and templates hold a workbook like any other;
    // the reader goes by the content.
    for (const char* workbook :
         {".xls", ".XLS", ".xlsx", ".XLSX", ".xlsm", ".XLSM", ".xltx", ".XLTX"})
        if (ext == QLatin1String(workbook))
            return FileKind::Workbook;
    if (ext == QLatin1String(".ksp") || ext == QLatin1String(".KSP"))
        return FileKind::Project;
    if (ext == QLatin1String(".ksdb") || ext == QLatin1String(".KSDB"))
        return FileKind::DataBase;
    if (ext == QLatin1String(".txt") || ext == QLatin1String(".TXT"))
        return FileKind::Text;
    // What the open dialog's CSV filter reads.
    for (const char* csv : {".csv", ".CSV", ".tsv", ".TSV"})
        if (ext == QLatin1String(csv))
            return FileKind::Csv;
    return FileKind::Unknown;
}

} // namespace

void TForm1::FormCreate(const QStringList& arguments)
{
    Form4 = new TForm4(runner_, ui.OptionsAction->icon(), this);
    connectOptions();
    AboutBox = std::make_unique<TAboutBox>();

    // The phase portraits are curves: their points stay in the order drawn.
    ui.Chart2->series(0).setXOrder(XOrder::AsAdded);
    ui.Chart3->series(0).setXOrder(XOrder::AsAdded);

    if (arguments.isEmpty() || !QFileInfo(arguments.first()).isFile())
        return;
    loadCommandLineFile(arguments.first());
}

void TForm1::loadCommandLineFile(const QString& path)
{
    state.LogActive = true;
    state.ConstructionLog.clear();

    const auto keepCounts = [this](const LoadedCounts& counts) {
        state.ColumnCount = counts.columns;
        state.RowCount = counts.rows;
    };
    switch (kindOf(path)) {
    case FileKind::Workbook:
        keepCounts(readByFilter(1, path));
        ZapolnenieComboboxov();
        ui.consGraph->setEnabled(true);
        break;
    case FileKind::Project:
        OpenProjPostr(loadLines(path), path);
        state.ProjectFileName = path;
        ui.consGraph->setEnabled(graphView_->hasFreeSlot());
        break;
    case FileKind::DataBase:
        keepCounts(readByFilter(2, path));
        ZapolnenieComboboxov();
        ui.consGraph->setEnabled(true);
        break;
    case FileKind::Text:
        keepCounts(readByFilter(3, path));
        ZapolnenieComboboxov();
        ui.consGraph->setEnabled(true);
        break;
    case FileKind::Csv:
        keepCounts(readByFilter(CsvFilterIndex, path));
        ZapolnenieComboboxov();
        ui.consGraph->setEnabled(true);
        break;
    case FileKind::Unknown:
        break;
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
