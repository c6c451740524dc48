// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/TForm1.h"

#include "converter/About.h"
#include "converter/CommandLine.h"
#include "converter/ConverterResources.h"

#include "platform/core/Errors.h"
#include "platform/core/SameFile.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/ErrorGuard.h"
#include "table/DataBaseFiles.h"
#include "table/DataTableModel.h"
#include "table/Workbook.h"
#include "table/formats/FormatTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>
#include <algorithm>

namespace korvant::converter {

namespace {

// The formats of ComboBox1's items, in order; the save dialog's filters follow them.
constexpr const char16_t* ItemFormats[] = {u"ksdb", u"xlsx", u"csv"};

} // namespace

TForm1::TForm1(DialogRunner& runner, QWidget* parent)
    : QMainWindow(parent), OpenDialog1(runner, FileDialogKind::Open, this),
      SaveDialog1(runner, FileDialogKind::Save, this), runner_(runner), table_(5, 5)
{
    initConverterResources();
    ui.setupUi(this);

    // The format box sits between the separator and the Convert button.
    ComboBox1 = new QComboBox(ui.ToolBar1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(
        {QStringLiteral("ksdb"), QStringLiteral("xls, xlsx"), QStringLiteral("csv")});
    ComboBox1->setCurrentIndex(0);
    // 67 pixels as designed, wider where the font at hand needs it to show
    // "xls, xlsx" whole.
    ComboBox1->setFixedWidth(std::max(67, ComboBox1->sizeHint().width()));
    ui.ToolBar1->insertWidget(ui.ConvertAction, ComboBox1);
    const std::pair<QAction*, const char*> buttons[] = {{ui.OpenAction, "ToolButton1"},
                                                        {ui.SaveAction, "ToolButton2"},
                                                        {ui.ConvertAction, "ToolButton6"}};
    for (const auto& [action, name] : buttons)
        ui.ToolBar1->widgetForAction(action)->setObjectName(QString::fromLatin1(name));

    model_ = new DataTableModel(table_, this);
    ui.StringGrid1->setModel(model_);

    const FormatTable formats;
    OpenDialog1.Title = QStringLiteral("Open data base");
    OpenDialog1.Filter = formats.openFilter();
    SaveDialog1.Title = QStringLiteral("Save as...");
    // Filter 1 is the data base, 2 the workbooks, 3 CSV: the items of ComboBox1. A name is
    // completed for the filter chosen inside the dialog, so that its question about
    // replacing a file is about the file written.
    SaveDialog1.Filter = formats.filterOf({u"ksdb", u"xls", u"xlsx", u"csv"});
    SaveDialog1.FilterDefaultExt = {QStringLiteral("ksdb"), QStringLiteral("xlsx"),
                                    QStringLiteral("csv")};

    connectAction(ui.OpenAction, &TForm1::OpenActionExecute);
    connectAction(ui.SaveAction, &TForm1::SaveActionExecute);
    connectAction(ui.ConvertAction, &TForm1::ConvertActionExecute);
    connectAction(ui.ConvKSDBAction, &TForm1::ConvKSDBActionExecute);
    connectAction(ui.ConvXLSAction, &TForm1::ConvXLSActionExecute);
    connectAction(ui.Hidetoolbar1, &TForm1::Hidetoolbar1Click);
    connectAction(ui.About1, &TForm1::About1Click);
    connect(ui.Exit1, &QAction::triggered, this, &QWidget::close);

    // The client area is 489 x 295 below the menu bar.
    resize(489, 295 + ui.MainMenu1->sizeHint().height());

    AboutBox = new TAboutBox(aboutDesign(), this);
}

void TForm1::connectAction(QAction* action, void (TForm1::*handler)())
{
    connect(action, &QAction::triggered, this, guardedSlot(runner_, this, handler));
}

bool TForm1::toolbarVisible() const
{
    return !ui.ToolBar1->isHidden();
}

int TForm1::selectedFormat() const
{
    return ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TForm1::OpenActionExecute()
{
    if (!OpenDialog1.Execute())
        return;
    // Read whole before the grid lets go of its table, so that a file that
    // cannot be read leaves the window as it was.
    OpenedTable opened = FormatTable().open(OpenDialog1.FileName, OpenDialog1.FilterIndex);

    const DataTableModel::ReloadWhenDone reload(*model_);
    if (TableLoaded)
        ui.ConvertAction->setEnabled(false);
    table_ = std::move(opened.table);
    openedPath_ = OpenDialog1.FileName;
    TableLoaded = true;
    ui.SaveAction->setEnabled(true);
}

void TForm1::SaveActionExecute()
{
    if (!SaveDialog1.Execute())
        return;
    TargetFileName = SaveDialog1.FileName;
    // Filter 1 (data base) selects "ksdb", filter 2 (Excel) "xls, xlsx", filter 3 "csv".
    const int item = SaveDialog1.FilterIndex - 1;
    ComboBox1->setCurrentIndex(item >= 0 && item < ComboBox1->count() ? item : -1);
    ui.ConvertAction->setEnabled(true);
}

void TForm1::ConvertActionExecute()
{
    const int format = selectedFormat();
    if (format == 0)
        ui.ConvKSDBAction->trigger();
    else if (format == 1)
        ui.ConvXLSAction->trigger();
    else if (format == 2)
        convertTo(2);
}

QString TForm1::outputPath(int item) const
{
    // The name as the dialog completed it; a format chosen in the box since then gets its
    // own extension. Never the file the table came from, which the save would replace.
    const QString path = completedFileName(TargetFileName, SaveDialog1.Filter, item + 1,
                                           SaveDialog1.FilterDefaultExt);
    refuseOutputOverInput(openedPath_, path);
    return path;
}

void TForm1::convertTo(int item)
{
    if (TargetFileName.isEmpty())
        return;
    const FileFormat* format = FormatTable().withKey(ItemFormats[item]);
    showCompleted(format->write(table_, outputPath(item)));
}

void TForm1::ConvKSDBActionExecute()
{
    convertTo(0);
}

void TForm1::ConvXLSActionExecute()
{
    if (TargetFileName.isEmpty())
        return;
    // .xls or .xlsx, as the name says.
    ExportWorkbook(table_, outputPath(1));
    showCompleted();
}

void TForm1::Hidetoolbar1Click()
{
    // The menu item flips its own check mark; the toolbar follows it.
    ui.ToolBar1->setVisible(!ui.Hidetoolbar1->isChecked());
}

void TForm1::About1Click()
{
    runner_.runModal(AboutBox);
}

void TForm1::showCompleted(std::int64_t cellsWithLineBreaks)
{
    QString text = QStringLiteral("Converting completed");
    if (const QString note = lineBreakNote(cellsWithLineBreaks); !note.isEmpty())
        text += u'\n' + note + u'.';
    runner_.showMessage(this, QCoreApplication::applicationName(), text, MessageIcon::None);
}

} // namespace korvant::converter
