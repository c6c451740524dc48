// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"

#include "analysis/About.h"
#include "analysis/Fonts.h"
#include "analysis/Options.h"
#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/FiveGraphsView.h"
#include "analysis/views/GraphView.h"
#include "analysis/views/PhasePortraitView.h"
#include "analysis/views/PseudoPhaseView.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/ErrorGuard.h"
#include "platform/widgets/GridColumnEdges.h"
#include "platform/widgets/Printers.h"
#include "platform/widgets/Shell.h"
#include "platform/widgets/WindowPlacement.h"
#include "table/DataTableModel.h"
#include "table/formats/FormatTable.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

// Resources of a static library are registered by hand, outside any namespace.
static void initAnalysisResources()
{
    Q_INIT_RESOURCE(analysis);
}

namespace korvant {

namespace {

constexpr int ClientWidth = 934;
constexpr int ClientHeight = 657;

// Icon numbers of the two image lists and the files drawn for them.
const char* const IconFiles[] = {
    "00-open", "01-save-picture", "02-print",        "03-options",         "04-help", "05-about",
    "06-exit", "07-open-project", "08-save-project", "09-save-project-as", "10-undo", "11-redo"};

// The number indexes IconFiles without a range check, so callers must pass 0 to 11. Number 10
// gives the base ":/analysis/icons/10-undo-", from which the 32 and 16 pixel pictures are named.
QIcon programIcon(int number)
{
    const QString base =
        QStringLiteral(":/analysis/icons/%1-").arg(QLatin1String(IconFiles[number]));
    QIcon icon;
    icon.addFile(base + QStringLiteral("32.png"), QSize(32, 32));
    icon.addFile(base + QStringLiteral("16.png"), QSize(16, 16));
    return icon;
}

// A push button that shows an action: its caption and enabled state follow
// the action, and a click triggers it.
void showAction(QAbstractButton* button, QAction* action)
{
    auto sync = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    // QAction::changed reports later changes only, so the button first has to be brought level
    // with the action by hand.
    sync();
    // The caption travels from action to button: when landvibor sets a new text on AbortAction,
    // Button1 shows it without being named there. The button is the connection's context, so the
    // link ends with it.
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}

} // namespace

TForm1::TForm1(DialogRunner& runner, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), OpenDialog1(runner, FileDialogKind::Open, this),
      OpenDialog2(runner, FileDialogKind::Open, this),
      SaveDialog1(runner, FileDialogKind::Save, this),
      SaveDialog2(runner, FileDialogKind::Save, this), runner_(runner)
{
    initAnalysisResources();
    installFontFallbacks();
    ui.setupUi(this);
    setUpWindow();
    setUpIcons();
    setUpToolBar();
    setUpActions();
    setUpDialogs();
    setUpViews();
    setUpTimers();
    setUpGrid();
    setUpCharts();
    connectGraphTab();
    connectPhaseViews();

    // An error while opening the command-line file ends FormCreate; the box
    // belongs to no window, since the main window is not shown yet.
    guarded(runner_, nullptr, [this, &arguments] { FormCreate(arguments); });
}

TForm1::~TForm1() = default;

// Turns a member handler into a callable without arguments that signals can be connected to
// directly; an argument such as the checked flag of QAction::triggered is dropped. Connecting a
// handler without this wrapper would let its exceptions escape into Qt's event loop.
std::function<void()> TForm1::guard(Handler handler)
{
    return guardedSlot(runner_, this, handler);
}

void TForm1::onToggledOn(QAbstractButton* button, Handler handler)
{
    // A radio button's click handler runs when it becomes checked, by the
    // mouse or from code.
    connect(button, &QAbstractButton::toggled, this, [this, handler](bool on) {
        // In a group, one click toggles two buttons, the old one off and the new one on; only the
        // new one's handler may run. Checking a button that is already checked emits nothing, so
        // its handler does not run again.
        if (on)
            guard(handler)();
    });
}

void TForm1::setUpWindow()
{
    setFont(windowFont());
    // Starts from the current palette so that only the window background changes and the other
    // roles keep their colours.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // The designed client area lies below the menu bar.
    resize(ClientWidth, ClientHeight + ui.MainMenu1->sizeHint().height());
    // The degree labels of the disabled degree selectors start grey.
    for (QLabel* label : {ui.Label11, ui.Label17, ui.Label19}) {
        // The same grey as DisabledLabelGrey in analysis/LabelColour.h; the two values have to be
        // changed together.
        QPalette grey = label->palette();
        grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
        label->setPalette(grey);
    }
    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    // QTabWidget holds its pages in an internal stacked widget. Its resize events, seen in
    // eventFilter, drive the chart layout, and pageSize reads its size; both allow for it not
    // being found.
    pages_ = ui.PageControl1->findChild<QStackedWidget*>();
    if (pages_)
        pages_->installEventFilter(this);
}

void TForm1::setUpIcons()
{
    const std::pair<QAction*, int> icons[] = {
        {ui.OpenAction, 0},          {ui.SaveToBitmapAction, 1}, {ui.Save1, 1},
        {ui.ExitAction, 6},          {ui.PrintAction, 2},        {ui.AboutAction, 5},
        {ui.OptionsAction, 3},       {ui.HelpAction, 4},         {ui.OpenProjectAction, 7},
        {ui.SaveProjectasAction, 9}, {ui.SaveProjectAction, 8},  {ui.UndoAction, 10},
        {ui.RedoAction, 11}};
    for (const auto& [action, number] : icons)
        action->setIcon(programIcon(number));
    setWindowIcon(programIcon(0));
}

void TForm1::setUpToolBar()
{
    ui.ToolBar1->setFixedHeight(38);
    ui.ToolBar1->setStyleSheet(QStringLiteral(
        "QToolBar { background: white; border: none; spacing: 0px; padding: 0px; }"));
    ui.ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    // Keeps the tool bar's entry out of the main window's context menu, where the user could
    // otherwise hide the bar.
    ui.ToolBar1->toggleViewAction()->setVisible(false);
    const std::pair<QAction*, const char*> buttons[] = {
        {ui.OpenAction, "ToolButton1"},        {ui.OpenProjectAction, "ToolButton6"},
        {ui.SaveProjectAction, "ToolButton7"}, {ui.SaveToBitmapAction, "ToolButton4"},
        {ui.PrintAction, "ToolButton2"},       {ui.OptionsAction, "ToolButton8"},
        {ui.HelpAction, "ToolButton9"}};
    for (const auto& [action, name] : buttons) {
        // The tool bar makes these buttons itself, so they can be reached only through their
        // actions. An action that is not on the bar would give null here, and the next line would
        // fail.
        QWidget* button = ui.ToolBar1->widgetForAction(action);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(39, 38);
    }
    // Save project is the one button without a tooltip.
    ui.ToolBar1->widgetForAction(ui.SaveProjectAction)->installEventFilter(this);
}

void TForm1::setUpActions()
{
    // The actions are the window's own, so their shortcuts work on every tab.
    addActions({ui.OpenAction, ui.SaveToBitmapAction, ui.ExitAction, ui.PrintAction, ui.AboutAction,
                ui.OptionsAction, ui.ClearAction, ui.AbortAction, ui.SSAction, ui.HelpAction,
                ui.OpenProjectAction, ui.SaveProjectasAction, ui.SaveProjectAction, ui.UndoAction,
                ui.RedoAction});

    const std::pair<QAction*, Handler> handlers[] = {
        {ui.OpenAction, &TForm1::OpenActionExecute},
        {ui.SaveToBitmapAction, &TForm1::SaveToBitmapActionExecute},
        {ui.ExitAction, &TForm1::ExitActionExecute},
        {ui.PrintAction, &TForm1::PrintActionExecute},
        {ui.AboutAction, &TForm1::AboutActionExecute},
        {ui.OptionsAction, &TForm1::OptionsActionExecute},
        {ui.ClearAction, &TForm1::ClearActionExecute},
        {ui.AbortAction, &TForm1::AbortActionExecute},
        {ui.SSAction, &TForm1::SSActionExecute},
        {ui.HelpAction, &TForm1::HelpActionExecute},
        {ui.OpenProjectAction, &TForm1::OpenProjectActionExecute},
        {ui.SaveProjectasAction, &TForm1::SaveProjectasActionExecute},
        {ui.SaveProjectAction, &TForm1::SaveProjectActionExecute},
        {ui.UndoAction, &TForm1::UndoActionExecute},
        {ui.RedoAction, &TForm1::RedoActionExecute}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, guard(handler));

    // The File menu shows the picture command under its own caption.
    auto syncSave1 = [this] { ui.Save1->setEnabled(ui.SaveToBitmapAction->isEnabled()); };
    // Only the enabled state is carried over: the caption is set separately, and the shortcut is
    // copied once below, so a later change of the action's shortcut would not show in the menu.
    connect(ui.SaveToBitmapAction, &QAction::changed, ui.Save1, syncSave1);
    // Goes through the action instead of calling the handler, so both commands take the same
    // guarded path and the handler runs once per choice.
    connect(ui.Save1, &QAction::triggered, ui.SaveToBitmapAction, &QAction::trigger);
    ui.Save1->setShortcut(ui.SaveToBitmapAction->shortcut());
    ui.Save1->setShortcutContext(Qt::WidgetShortcut); // shown only; the action owns the key
    syncSave1();

    showAction(ui.BClear, ui.ClearAction);
    showAction(ui.Button1, ui.AbortAction);
    showAction(ui.BStartStop, ui.SSAction);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // These are the same action objects as elsewhere in the window, so captions and enabled states
    // need no syncing here.
    PopupMenu1->addActions(
        {ui.UndoAction, ui.RedoAction, ui.ClearAction, ui.AbortAction, ui.SSAction});

    // The text fields of the selectors and up-downs would take Ctrl+Z,
    // Ctrl+Shift+Z and Ctrl+A for themselves (the box hands the key on to its
    // field); the window's commands come first.
    for (QWidget* box :
         std::initializer_list<QWidget*>{ui.UpDown1, ui.UpDown2, ui.UpDown3, ui.UpDown4}) {
        box->installEventFilter(this);
        for (QLineEdit* text : box->findChildren<QLineEdit*>())
            text->installEventFilter(this);
    }
    for (QComboBox* selector : columnSelectors()) {
        selector->installEventFilter(this);
        // Only an editable combo box has a line edit; for others the pointer is null and the
        // filter on the box itself is enough.
        if (QLineEdit* text = selector->lineEdit()) {
            text->installEventFilter(this);
            // A chosen title longer than the field shows its beginning.
            connect(selector, &QComboBox::currentIndexChanged, text,
                    [text] { text->setCursorPosition(0); });
        }
    }
}

void TForm1::setUpDialogs()
{
    const FormatTable formats;
    OpenDialog1.Title = QStringLiteral("Open");
    OpenDialog1.Filter = formats.openFilter({{u"Txt files", u"TXT"}});
    OpenDialog2.Title = QStringLiteral("Open project");
    OpenDialog2.Filter = formats.filterOf({u"ksp"});
    SaveDialog1.Title = QStringLiteral("Save");
    // Bitmap first, as always; the other picture kinds after it.
    SaveDialog1.Filter = QStringLiteral("bitmap file(*.bmp)|*.bmp|PNG picture(*.png)|*.png|"
                                        "SVG picture(*.svg)|*.svg|PDF document(*.pdf)|*.pdf");
    SaveDialog2.Title = QStringLiteral("Save project as");
    SaveDialog2.Filter = formats.filterOf({u"ksp"});
    SaveDialog2.DefaultExt = QStringLiteral("ksp");
}

void TForm1::setUpViews()
{
    readOut_ = std::make_unique<ColumnReadOut>();
    graphView_ = std::make_unique<GraphView>(*ui.Chart1, table, *readOut_);
    phaseView_ = std::make_unique<PhasePortraitView>(*ui.Chart2, table, *readOut_);
    pseudoView_ = std::make_unique<PseudoPhaseView>(*ui.Chart3, table, *readOut_);
    fiveGraphsView_ = std::make_unique<FiveGraphsView>(fiveGraphCharts(), table, *readOut_);
}

void TForm1::setUpTimers()
{
    // The animations' timer events run the ticks their pace owes: at 1 ms per point a
    // repaint of a long curve delays several, which the pacer delivers.
    const std::pair<QTimer**, Handler> timers[] = {{&Timer1, &TForm1::paceTimer1},
                                                   {&Timer2, &TForm1::paceTimer2},
                                                   {&Timer3, &TForm1::paceTimer3},
                                                   {&Timer4, &TForm1::Timer4Timer},
                                                   {&Timer5, &TForm1::Timer5Timer}};
    QTimer* owned[] = {&graphView_->animation().timer(), &phaseView_->animation().timer(),
                       &pseudoView_->animation().timer(),
                       &fiveGraphsView_->sampleAnimation().timer(),
                       &fiveGraphsView_->intervalAnimation().timer()};
    for (std::size_t i = 0; i < std::size(timers); ++i) {
        *timers[i].first = owned[i];
        connect(owned[i], &QTimer::timeout, this, guard(timers[i].second));
    }
}

void TForm1::setUpGrid()
{
    model_ = new DataTableModel(table, this);
    ui.StringGrid1->setModel(model_);
    // Hidden headers still govern the column widths and row heights, which is why sizes and resize
    // modes are set on them below.
    ui.StringGrid1->horizontalHeader()->hide();
    ui.StringGrid1->verticalHeader()->hide();
    ui.StringGrid1->horizontalHeader()->setDefaultSectionSize(64);
    ui.StringGrid1->verticalHeader()->setDefaultSectionSize(24);
    ui.StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui.StringGrid1->horizontalHeader()->setMinimumSectionSize(8);
    // Without a header the user sizes a column at its edge in the grid itself.
    new GridColumnEdges(*ui.StringGrid1);
}

// setUpActions installs the shortcut filter on the boxes listed here; a selector left out would
// keep keys such as Ctrl+Z for its own field.
QList<QComboBox*> TForm1::columnSelectors() const
{
    return {ui.ComboBox1, ui.ComboBox2, ui.ComboBox3, ui.ComboBox4, ui.ComboBox5,
            ui.ComboBox6, ui.ComboBox7, ui.ComboBox8, ui.ComboBox9};
}

// The stack's size holds for whichever page is in front, while a page that is not showing may
// still have an old size of its own.
QSize TForm1::pageSize() const
{
    return pages_ ? pages_->contentsRect().size() : ui.TabSheet2->size();
}

void TForm1::FormShow()
{
    {
        // The stored language counts even when a value after it cannot be read.
        const auto takeLanguage =
            qScopeGuard([this] { state.CurrentLanguage = Form4->language(); });
        Form4->razm();
    }
    if (state.CurrentLanguage == QLatin1String("Rus"))
        landvibor(QStringLiteral("Rus"));
}

void TForm1::FormClose()
{
    Form4->writeSettings();
}

void TForm1::FormResize()
{
    const QSize page = pageSize();
    ui.Chart1->setGeometry(ui.Chart1->x(), ui.Chart1->y(), page.width() - 140, page.height());
    ui.Chart2->setGeometry(ui.Chart2->x(), ui.Chart2->y(), page.width() - 139, page.height());
    ui.Chart3->setGeometry(ui.Chart3->x(), ui.Chart3->y(), page.width() - 139, page.height());
    // The five small charts stack from Chart4's designed top of -1, one
    // pixel apart.
    const int h = page.height() / 5;
    const int tops[] = {ui.Chart4->y(), h, 2 * h + 1, 3 * h + 2, 4 * h + 3};
    Chart* small[] = {ui.Chart4, ui.Chart5, ui.Chart6, ui.Chart7, ui.Chart8};
    for (int i = 0; i < 5; ++i)
        small[i]->setGeometry(small[i]->x(), tops[i], page.width() - 138, h);
}

void TForm1::ExitActionExecute()
{
    // Closing passes through closeEvent, so the settings are written on this way out too.
    close();
}

void TForm1::AboutActionExecute()
{
    runner_.runModal(AboutBox.get());
}

void TForm1::OptionsActionExecute()
{
    runner_.runModal(Form4);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    // Show events come again, for instance after the window was hidden, but centring and FormShow
    // belong to the first one only. The flag is set before they run, so neither a nested show
    // event nor an error in FormShow repeats them.
    shownOnce_ = true;
    centreOnScreen(*this);
    // Gives the charts their first layout; later ones follow the resize events of the page stack.
    FormResize();
    guarded(runner_, this, [this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The event is accepted after the guarded call, so a failure to write the settings does not
    // keep the window open.
    guarded(runner_, this, [this] { FormClose(); });
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // There is no return here: the stack must still get the event to lay out its pages. Its new
    // size is already in force when the event arrives, so pageSize is up to date.
    if (watched == pages_ && event->type() == QEvent::Resize)
        FormResize();
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // The list is the one filled by addActions in setUpActions. A disabled action is passed
        // over, so with nothing to undo, for example, Ctrl+Z is left to the text field.
        for (const QAction* action : actions())
            if (action->isEnabled() && action->shortcut() == pressed) {
                event->ignore(); // not taken by the field: the action's shortcut runs
                return true;
            }
    }
    // The tooltip is swallowed rather than cleared, because landvibor reads this action's tooltip
    // text as the source of its caption.
    if (event->type() == QEvent::ToolTip &&
        watched == ui.ToolBar1->widgetForAction(ui.SaveProjectAction))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace korvant
