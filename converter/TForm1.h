// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/FileDialog.h"
#include "table/DataTable.h"
#include "ui_Form1.h"

#include <QMainWindow>

class QComboBox;
class QToolButton;

namespace korvant {
class DialogRunner;
class DataTableModel;
class TAboutBox;
} // namespace korvant

namespace korvant::converter {

// The converter's main window: opens a table into the grid and writes it
// out as a .ksdb data base or a workbook.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(DialogRunner& runner, QWidget* parent = nullptr);

    const DataTable& table() const { return table_; }
    TAboutBox& aboutBox() { return *AboutBox; }
    // The toolbar as the user left it (whether or not the window is on screen).
    bool toolbarVisible() const;

    // Command handlers; the actions run them through the error guard.
    void OpenActionExecute();
    void SaveActionExecute();
    void ConvertActionExecute();
    void ConvKSDBActionExecute();
    void ConvXLSActionExecute();
    void Hidetoolbar1Click();
    void About1Click();

    // The path of the last accepted "Save as...", completed for its filter.
    QString TargetFileName;
    // True once any file has been opened.
    bool TableLoaded = false;

    FileDialog OpenDialog1;
    FileDialog SaveDialog1;

private:
    // The item of ComboBox1 whose text the box shows; -1 when the user typed
    // something else.
    int selectedFormat() const;
    void connectAction(QAction* action, void (TForm1::*handler)());
    void showCompleted(std::int64_t cellsWithLineBreaks = 0);
    // The file a conversion to the format of ComboBox1's item writes, and the conversion.
    QString outputPath(int item) const;
    void convertTo(int item);

    DialogRunner& runner_;
    Ui::TForm1 ui;
    DataTable table_;
    DataTableModel* model_ = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QString openedPath_; // the file the table was read from

    TAboutBox* AboutBox = nullptr;
};

} // namespace korvant::converter
