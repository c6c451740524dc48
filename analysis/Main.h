// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/AnalysisState.h"
#include "platform/core/PictureFormat.h"
#include "platform/widgets/FileDialog.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"
#include "ui_Main.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QTimer;
class QTranslator;
class QStackedWidget;

namespace korvant {

// The generated form classes of this program live in analysis::Ui.
namespace Ui = analysis::Ui;

class ControlLock;
class DataTableModel;
class DialogRunner;
class FiveGraphsView;
class GraphView;
class HelpWindow;
class PhasePortraitView;
class Printers;
class PseudoPhaseView;
class Shell;
struct OpenedTable;
class TAboutBox;
class TForm4;
struct ColumnReadOut;
struct ViewRequest;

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
    DataTable table;         // shown by StringGrid1
    TForm4* Form4 = nullptr; // the Options dialog, a child window
    std::unique_ptr<TAboutBox> AboutBox;
    QMenu* PopupMenu1 = nullptr;

    FileDialog OpenDialog1;
    FileDialog OpenDialog2;
    FileDialog SaveDialog1;
    FileDialog SaveDialog2;

    // The views' animation timers: the Graph tab's, the phase portrait's, the
    // pseudo-phase portrait's, and the five graphs' by sample and by spline interval.
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer5 = nullptr;

    // The tabs' views and the column read-out they share.
    GraphView& graphView() { return *graphView_; }
    const GraphView& graphView() const { return *graphView_; }
    PhasePortraitView& phaseView() { return *phaseView_; }
    const PhasePortraitView& phaseView() const { return *phaseView_; }
    PseudoPhaseView& pseudoView() { return *pseudoView_; }
    const PseudoPhaseView& pseudoView() const { return *pseudoView_; }
    FiveGraphsView& fiveGraphsView() { return *fiveGraphsView_; }
    const FiveGraphsView& fiveGraphsView() const { return *fiveGraphsView_; }
    ColumnReadOut& readOut() { return *readOut_; }

    // Opening a data base.
    void OpenActionExecute();
    void ZapolnenieComboboxov();

    // Switches every caption of the window, its About box and the Options dialog to the
    // language "Eng" or "Rus" (the dialog sets its own).
    void landvibor(const QString& lan);

    // The handlers tests drive straight: series slots of the Graph chart, Construct,
    // Abort and the animations' ticks.
    void ClearActionExecute();
    void UndoActionExecute();
    void RedoActionExecute();
    void consGraphClick();
    void AbortActionExecute();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    // The column read-out: column Combo into the shared read-out; false when it holds
    // no number (the handler that asked shows the message).
    bool CM(int Combo);
    // The ends of the pseudo-phase and five-graphs animations, drawn whole or not.
    void timerend2();
    void t45e(QTimer* timer);

    // Projects.
    void OpenProjectActionExecute();
    void SaveProjectActionExecute();
    void SaveProjectasActionExecute();
    // Takes the table read from a project's lines and replays the
    // constructions the lines record.
    void OpenProjPostr(const QStringList& lines, OpenedTable&& projectTable);

    // Output and help.
    // Chart1, Chart2 and Chart3 as N + ext, N + "-pp" + ext, N + "-ppp" + ext;
    // stops at the first file that cannot be written.
    void savePictures(const QString& N, PictureFormat format);
    // Where print jobs go and who opens the help pages: the system's own
    // unless replaced (tests).
    void setPrinters(std::unique_ptr<Printers> printers);
    void setShell(std::unique_ptr<Shell> shell);
    // The folder of the help pages: Help beside the program (or installed)
    // unless set.
    void setHelpFolder(const QString& folder) { helpFolder_ = folder; }

    // Every tab's controls set from the program's state (what runs, what is paused, what
    // is chosen), and the language choice offered while nothing runs.
    void updateControls();
    // The Stop buttons' captions for a running caption from the language file.
    void setPauseCaptions(const QString& running);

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
    friend class ControlLock;
    // Start-up and closing.
    void FormCreate(const QStringList& arguments);
    void FormShow();
    void FormClose();
    // Lays the charts out over the tab pages.
    void FormResize();

    // Commands of the window.
    void ExitActionExecute();
    void AboutActionExecute();
    void OptionsActionExecute();
    void SaveToBitmapActionExecute();
    void PrintActionExecute();
    void HelpActionExecute();
    Printers& printers();
    Shell& shell();
    QString helpFolder() const;
    // The phase charts emptied for a new table.
    void ClearC2C3();

    // Graph tab.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void CheckBox1Click();
    void TrackBar1Change();
    void UpDown2Change();
    void SSActionExecute();
    void Chart1Zoom();
    void Chart1UndoZoom();
    // Timer1's event: the ticks the animation's pace owes, at least one.
    void paceTimer1();
    // Timer2's and Timer3's events, paced alike.
    void paceTimer2();
    void paceTimer3();
    // The end of the Graph-tab animation, drawn whole or aborted.
    void timerend();

    // Phase portrait tab.
    void Button5Click();
    void Button4Click();
    void Button3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void CheckBox2Click();
    void TrackBar2Change();
    void UpDown3Change();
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
    void Chart3Zoom();
    void Chart3UndoZoom();

    // 5 Graphs tab.
    void Button9Click();
    void Button11Click();
    void Button10Click();
    void RadioButton8Click();
    void RadioButton9Click();
    void RadioButton10Click();
    void UpDown4Change();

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
    void setUpViews();
    // The Options dialog's announcements applied to this window.
    void connectOptions();
    FileDialog* fileDialog(const QString& name);
    // Qt's own texts (standard dialogs, their buttons) in Russian or not.
    void useQtTranslations(bool russian);
    void connectGraphTab();
    void connectPhaseViews();
    // What a Construct click found: false for a column without a number, which the
    // message says (with the normal cursor, the construction's controls given back).
    bool constructed(bool drawn);

    bool anyAnimation() const;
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
    // A table read whole takes the loaded one's place and fills the selectors.
    void takeTable(OpenedTable&& opened);
    void loadCommandLineFile(const QString& path);
    void setCaptionFor(const QString& path);
    // Writes the table, the records and the portraits' settings as a project.
    void saveProject(const QString& path);
    // One Graph-tab record of a project replayed from its first line on.
    void replayGraphRecord(const QStringList& lines, int first);

    DialogRunner& runner_;
    std::unique_ptr<ColumnReadOut> readOut_;
    std::unique_ptr<GraphView> graphView_;
    std::unique_ptr<PhasePortraitView> phaseView_;
    std::unique_ptr<PseudoPhaseView> pseudoView_;
    std::unique_ptr<FiveGraphsView> fiveGraphsView_;
    DataTableModel* model_ = nullptr; // child
    QStackedWidget* pages_ = nullptr; // inside PageControl1
    bool shownOnce_ = false;
    int controlLocks_ = 0;
    bool busyCursor_ = false;
    int busyCursorDepth_ = 0; // the lock depth that set the busy cursor
    std::unique_ptr<Printers> printers_;
    std::unique_ptr<Shell> shell_;
    QString helpFolder_;
    QPointer<HelpWindow> helpWindow_;           // child, made at the first need
    std::unique_ptr<QTranslator> qtTranslator_; // installed while Russian
};

} // namespace korvant
