// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/GraphAnimation.h"
#include "analysis/PhaseAnimations.h"
#include "platform/core/PictureFormat.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/Printers.h"
#include "platform/widgets/Shell.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"
#include "ui_Main.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QTimer;
class QStackedWidget;

namespace korvant {

// The generated form classes of this program live in analysis::Ui.
namespace Ui = analysis::Ui;

class DataTableModel;
class DialogRunner;
class TAboutBox;
class TForm4;

// The main window of the analysis program. Its controls are the designed
// ones (ui), its handlers carry the behaviour; every handler runs behind
// the error guard, so a failing command shows the standard error box.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // Creating the window runs FormCreate, which opens the file named by
    // the first of the arguments (the program's command line without its name).
    explicit TForm1(DialogRunner& runner, const QStringList& arguments = {},
                    QWidget* parent = nullptr);
    ~TForm1() override;

    Ui::TForm1 ui;
    AnalysisState state;
    GraphAnimation graphAnimation;         // the Graph-tab animation in progress
    FigureAnimation phaseAnimation;        // the phase portrait's, under Timer2
    FigureAnimation pseudoAnimation;       // the pseudo-phase portrait's, under Timer3
    FiveGraphAnimation fiveGraphAnimation; // the five graphs', under Timer4 or Timer5
    DataTable table;                       // shown by StringGrid1
    TForm4* Form4 = nullptr;               // the Options dialog, a child window
    std::unique_ptr<TAboutBox> AboutBox;
    QMenu* PopupMenu1 = nullptr;

    FileDialog OpenDialog1;
    FileDialog OpenDialog2;
    FileDialog SaveDialog1;
    FileDialog SaveDialog2;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer5 = nullptr;

    DialogRunner& runner() { return runner_; }

    // Start-up and closing.
    void FormCreate(const QStringList& arguments);
    void FormShow();
    void FormClose();
    // Lays the charts out over the tab pages.
    void FormResize();

    // Opening a data base.
    void OpenActionExecute();
    void ZapolnenieComboboxov();

    // Commands of the window.
    void ExitActionExecute();
    void AboutActionExecute();
    void OptionsActionExecute();

    // Series slots of the Graph chart and the two phase charts.
    void ClearActionExecute();
    void ClearC2C3();
    void UndoActionExecute();
    void RedoActionExecute();

    // Graph tab.
    void consGraphClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void CheckBox1Click();
    void TrackBar1Change();
    void UpDown2Change();
    void Timer1Timer();
    void AbortActionExecute();
    void SSActionExecute();
    void Chart1Zoom();
    void Chart1UndoZoom();
    // Graph-tab routines: the column read-out, drawing a curve, one point,
    // an array copy, and the ends of the three tabs' animations.
    void CM(int Combo);
    void graph();
    void postroenie(const std::vector<double>& mass, double obmax, std::int64_t i, std::int64_t n);
    static void graphspostr(std::vector<double>& mas, const std::vector<double>& rarray,
                            std::int64_t n);
    void timerend();
    void timerend2();
    void t45e(QTimer* timer);
    // Timer1's event: the ticks the animation's pace owes, at least one.
    void paceTimer1();

    // Phase portrait tab.
    void Button5Click();
    void Button4Click();
    void Button3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void CheckBox2Click();
    void TrackBar2Change();
    void UpDown3Change();
    void Timer2Timer();
    void Chart2Zoom();
    void Chart2UndoZoom();

    // Pseudo-phase portrait tab.
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void CheckBox3Click();
    void TrackBar3Change();
    void UpDown1Change();
    void Timer3Timer();
    void Chart3Zoom();
    void Chart3UndoZoom();

    // 5 Graphs tab.
    void Button9Click();
    void Button11Click();
    void Button10Click();
    void RadioButton8Click();
    void RadioButton9Click();
    void RadioButton10Click();
    void Timer4Timer();
    void Timer5Timer();
    void UpDown4Change();

    // Projects.
    void OpenProjectActionExecute();
    void SaveProjectActionExecute();
    void SaveProjectasActionExecute();
    // Loads the table from a project's lines and replays its constructions;
    // the path only names the project in messages.
    void OpenProjPostr(const QStringList& lines, const QString& path);

    // Output and help.
    void SaveToBitmapActionExecute();
    void PrintActionExecute();
    void HelpActionExecute();
    // Chart1, Chart2 and Chart3 as N + ext, N + "-pp" + ext, N + "-ppp" + ext;
    // stops at the first file that cannot be written.
    void savePictures(const QString& N, PictureFormat format);
    // Where print jobs go and who opens the help pages: the system's own
    // unless replaced (tests).
    Printers& printers();
    void setPrinters(std::unique_ptr<Printers> printers) { printers_ = std::move(printers); }
    Shell& shell();
    void setShell(std::unique_ptr<Shell> shell) { shell_ = std::move(shell); }
    // The folder of the help pages: Help beside the program (or installed)
    // unless set.
    QString helpFolder() const;
    void setHelpFolder(const QString& folder) { helpFolder_ = folder; }

    // Each tab's controls set from the program's state: what runs, what is paused, what
    // is chosen. updateControls sets all four tabs and the Options dialog's language.
    void updateControls();
    void setGraphControls();
    void setPhaseControls();
    void setPseudoControls();
    void setFiveGraphControls();
    // A construction within one event holds the controls disabled (see ControlLock).
    void lockControls(bool busyCursor);
    void unlockControls();
    bool controlsLocked() const { return controlLocks_ > 0; }
    // Gives the normal cursor back to a message shown in the middle of a construction.
    void releaseBusyCursor();
    // The Stop buttons' captions for a running caption from the language file.
    void setPauseCaptions(const QString& running);
    bool anyAnimation() const;

    // The five small charts top to bottom, and graph k's series (0 to 4).
    std::array<Chart*, 5> fiveGraphCharts() const;
    ChartSeries& fiveGraphSeries(int k);
    // The nine column selectors in tab order: ComboBox1 .. ComboBox9.
    QList<QComboBox*> columnSelectors() const;
    // The size every tab page has.
    QSize pageSize() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (TForm1::*)();
    // A slot that runs the handler behind the error guard.
    std::function<void()> guard(Handler handler);
    void onToggledOn(QAbstractButton* button, Handler handler);
    void setUpWindow();
    void setUpIcons();
    void setUpToolBar();
    void setUpActions();
    void setUpDialogs();
    void setUpTimers();
    void setUpCharts();
    void setUpGrid();
    void connectGraphTab();
    void connectPhaseViews();
    // Smooths SourceValues into the shared LSM or spline arrays.
    void smoothColumn(Smoothing smoothing, int degree);
    // Reads and smooths one pseudo-phase column into its copy; false without a number.
    bool pseudoColumn(int column, Smoothing smoothing, int degree, SharedArray& values,
                      double& maximum, bool& samples);
    // Reads and smooths graph k's column of the five graphs; false without a number.
    bool fiveGraphColumn(int k, int column, Smoothing smoothing, int degree);
    // Adds samples from..from+count-1 (at most one interval) of every graph that has them.
    void addFiveGraphSamples(std::size_t from, std::size_t count);
    // Reads the file into the table by the open dialog's filter index.
    LoadedCounts readByFilter(int filterIndex, const QString& path,
                              std::optional<DataTable> readAhead = std::nullopt);
    void loadCommandLineFile(const QString& path);
    void setCaptionFor(const QString& path);
    // Writes the table, the records and the portraits' settings as a project.
    void saveProject(const QString& path);
    // One Graph-tab record of a project replayed from its first line on.
    void replayGraphRecord(const QStringList& lines, int first);

    DialogRunner& runner_;
    DataTableModel* model_ = nullptr; // child
    QStackedWidget* pages_ = nullptr; // inside PageControl1
    bool shownOnce_ = false;
    int controlLocks_ = 0;
    bool busyCursor_ = false;
    int busyCursorDepth_ = 0; // the lock depth that set the busy cursor
    std::unique_ptr<Printers> printers_;
    std::unique_ptr<Shell> shell_;
    QString helpFolder_;
};

} // namespace korvant
