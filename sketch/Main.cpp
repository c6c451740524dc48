// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/Main.h"

#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/ErrorGuard.h"
#include "sketch/About.h"
#include "sketch/PaintBox.h"

#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>

// Builds the main window and routes what the user does to the handlers of both tabs. The
// constructor registers the resources, lets setupUi create the widgets, adds the controls made in
// code, fills in the dialogs' titles and filters, and only then connects the signals. Menu
// actions, toolbar actions and PaintBox1 reach their handlers through signals, presses on Image1
// through eventFilter; both ways pass guard. Notices and the About box are shown by runner_, which
// is held by reference and so must outlive the window.
static void initSketchResources()
{
    // The macro declares a function of the global namespace, so it has to be expanded outside
    // korvant::sketch to link.
    Q_INIT_RESOURCE(sketch);
}

namespace korvant::sketch {

TForm1::TForm1(DialogRunner& runner, QWidget* parent)
    : QMainWindow(parent), runner_(runner), SaveDialog1(runner, FileDialogKind::Save, this),
      OpenDialog1(runner, FileDialogKind::Open, this),
      SaveDialog2(runner, FileDialogKind::Save, this)
{
    // The forms live in a static library, so its resources are registered by hand.
    initSketchResources();
    ui.setupUi(this);

    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addFile(QStringLiteral(":/sketch/window-%1.png").arg(size));
    setWindowIcon(icon);

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    ui.TabSheet1->setAutoFillBackground(true);
    ui.TabSheet2->setAutoFillBackground(true);

    // Client area 671 x 442 below the menu bar.
    resize(671, 442 + menuBar()->sizeHint().height());

    // Compact toolbars, as high as their 22-pixel buttons.
    for (QToolBar* bar : {ui.ToolBar1, ui.ToolBar2})
        bar->setStyleSheet(QStringLiteral("QToolBar { border: none; padding: 0px; spacing: 2px; }"
                                          "QToolBar::separator { width: 8px; }"));
    ui.ToolBar1->addWidget(ui.Panel1);
    ui.Panel1->setFixedSize(22, 22);
    // A plain edge all round: a sunken one loses its light sides on the white
    // toolbar while the swatch is white too.
    ui.Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    ui.Panel1->setBackgroundRole(QPalette::Window);
    setSwatch(Qt::white);

    // A picture from the clipboard, as from a file.
    PastePictureAction = new QAction(QIcon(QStringLiteral(":/sketch/paste.png")),
                                     QStringLiteral("Paste picture"), this);
    PastePictureAction->setObjectName(QStringLiteral("PastePicture"));
    PastePictureAction->setShortcut(QKeySequence::Paste);
    ui.ToolBar1->insertAction(ui.ToolButton3, PastePictureAction);
    ui.Edit1->addAction(PastePictureAction);

    ui.ToolBar1->addSeparator();
    auto* toleranceLabel = new QLabel(QStringLiteral("Tolerance "), ui.ToolBar1);
    ToleranceBox = new QSpinBox(ui.ToolBar1);
    ToleranceBox->setObjectName(QStringLiteral("ToleranceBox"));
    ToleranceBox->setRange(0, 100);
    ToleranceBox->setValue(0);
    ToleranceBox->setToolTip(QStringLiteral(
        "0 takes only pixels of exactly the chosen colour; more takes pixels whose colour "
        "differs by up to this much (CIE \u0394E 2000), and the middle of the curve's line"));
    toleranceLabel->setToolTip(ToleranceBox->toolTip());
    toleranceLabel->setBuddy(ToleranceBox);
    ui.ToolBar1->addWidget(toleranceLabel);
    ui.ToolBar1->addWidget(ToleranceBox);

    SaveDialog1.Title = QStringLiteral("Save");
    SaveDialog1.Filter = QStringLiteral("TXT|*.txt");
    SaveDialog1.DefaultExt = QStringLiteral("txt");
    OpenDialog1.Title = QStringLiteral("Open picture");
    // Bitmaps first; the other formats Qt reads in a second filter.
    OpenDialog1.Filter =
        QStringLiteral("Bitmap file|*.bmp|Other pictures (PNG, JPEG, GIF, TIFF, WebP)|"
                       "*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.webp");
    SaveDialog2.Title = QStringLiteral("Save");
    // The one-column file, or x and y in data units for a spreadsheet.
    SaveDialog2.Filter = QStringLiteral("TXT|*.txt|CSV (x,y)|*.csv");
    SaveDialog2.DefaultExt = QStringLiteral("txt");

    connect(ui.Close1, &QAction::triggered, this, guard(&TForm1::Close1Click));
    connect(ui.Clear1, &QAction::triggered, this, guard(&TForm1::Clear1Click));
    connect(ui.About1, &QAction::triggered, this, guard(&TForm1::About1Click));

    connect(ui.PaintBox1, &PaintBox::mouseDown, this, guard(&TForm1::PaintBox1MouseDown));
    connect(ui.PaintBox1, &PaintBox::mouseMove, this, guard(&TForm1::PaintBox1MouseMove));
    connect(ui.PaintBox1, &PaintBox::mouseUp, this, guard(&TForm1::PaintBox1MouseUp));
    connect(ui.ToolButton8, &QAction::triggered, this, guard(&TForm1::ToolButton8Click));
    connect(ui.save1, &QAction::triggered, this, guard(&TForm1::save1Click));

    connect(ui.ToolButton1, &QAction::triggered, this, guard(&TForm1::ToolButton1Click));
    connect(ui.ToolButton3, &QAction::triggered, this, guard(&TForm1::ToolButton3Click));
    connect(ui.ToolButton4, &QAction::triggered, this, guard(&TForm1::ToolButton4Click));
    connect(ui.ToolButton9, &QAction::triggered, this, guard(&TForm1::ToolButton9Click));
    connect(PastePictureAction, &QAction::triggered, this, guard(&TForm1::PastePictureClick));
    buildDigitizingBars();

    AboutBox = new TAboutBox(aboutDesign(), this);
}

void TForm1::showInformation(const QString& text)
{
    runner_.showMessage(this, QStringLiteral("Sketchwell"), text, MessageIcon::None);
}

void TForm1::Close1Click()
{
    close();
}

void TForm1::Clear1Click()
{
    // Works whether or not the tab's own Clear button is enabled.
    if (ui.PageControl1->currentWidget() == ui.TabSheet1)
        ToolButton8Click();
    else
        ToolButton9Click();
}

void TForm1::About1Click()
{
    runner_.runModal(AboutBox);
}

} // namespace korvant::sketch
