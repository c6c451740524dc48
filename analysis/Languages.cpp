// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/About.h"
#include "analysis/LanguageFile.h"
#include "analysis/Main.h"
#include "analysis/Options.h"
#include "platform/core/SettingsStore.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QRadioButton>
#include <QSet>
#include <QTranslator>

namespace korvant {

namespace {

void setTab(QTabWidget* tabs, QWidget* page, const QString& text)
{
    tabs->setTabText(tabs->indexOf(page), text);
}

// A menu caption's "&" marks its shortcut letter; a tooltip or a window
// title would show it as it stands ("&About"). "&&" is a plain "&".
QString withoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// A hint shows as the tooltip and in the status line.
void setHint(QAction* action, const QString& text)
{
    action->setToolTip(withoutMnemonic(text));
    action->setStatusTip(withoutMnemonic(text));
}

// A translated caption wider than its designed box (Russian in the smoothing
// rows) gets, with the buttons beside it, a smaller indicator closer to the
// text, so the whole word shows without moving the control; buttons whose
// captions fit keep the usual look. English is the designed look: it only
// gets that look back, as it was at start.
void fitCaptions(QWidget* root, bool compactWhereTooWide)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            buttons.append(button);
    QSet<QWidget*> crowded;
    for (QAbstractButton* button : buttons) {
        if (!button->styleSheet().isEmpty()) {
            button->setStyleSheet(QString());
            button->setFont(QFont()); // the window's again
        }
        if (compactWhereTooWide && button->sizeHint().width() > button->width())
            crowded.insert(button->parentWidget());
    }
    for (QAbstractButton* button : buttons) {
        if (!crowded.contains(button->parentWidget()))
            continue;
        // The sheet names the window's font, or it would bring the application's.
        const QFont font = button->parentWidget()->font();
        button->setStyleSheet(
            QStringLiteral("QRadioButton, QCheckBox { spacing: 2px; font: %1pt \"%2\"; }"
                           "QRadioButton::indicator, QCheckBox::indicator { width: 10px; "
                           "height: 10px; }")
                .arg(font.pointSize())
                .arg(font.family()));
    }
}

} // namespace

void TForm4::RadioButton3Click()
{
    if (main_.state.CurrentLanguage != QLatin1String("Rus"))
        return;
    main_.state.CurrentLanguage = QStringLiteral("Eng");
    storeLanguage(QStringLiteral("Eng"));
    landvibor(QStringLiteral("Eng"));
}

void TForm4::RadioButton4Click()
{
    if (main_.state.CurrentLanguage != QLatin1String("Eng"))
        return;
    main_.state.CurrentLanguage = QStringLiteral("Rus");
    storeLanguage(QStringLiteral("Rus"));
    landvibor(QStringLiteral("Rus"));
}

void TForm4::storeLanguage(const QString& lan)
{
    SettingsStore RegSettings(settingsFiles.user);
    if (!RegSettings.keyExists(SettingsKey))
        return;
    RegSettings.writeString(SettingsKey, QStringLiteral("Languages"), lan);
    RegSettings.save();
}

void TForm4::landvibor(const QString& lan)
{
    const bool russian = lan == QLatin1String("Rus");
    if (!russian && lan != QLatin1String("Eng"))
        return;
    const LanguageLines lines =
        loadLanguageFile(QDir(languageFolder).filePath(lan + QStringLiteral(".ln")));
    // Silent: the button's handler finds the language already set.
    (russian ? ui.RadioButton4 : ui.RadioButton3)->setChecked(true);
    useQtTranslations(russian);

    Ui::TForm1& m = main_.ui;
    // The main window's own lines, in index order.
    m.GroupBox3->setTitle(lines[0]);
    setHint(m.SaveProjectasAction, lines[1]);
    setHint(m.SaveProjectAction, lines[2]);
    m.CheckBox2->setText(lines[3]);
    m.consGraph->setText(lines[4]);
    m.GroupBox5->setTitle(lines[5]);
    m.Button4->setText(lines[6]);
    // The four pause buttons take their caption from one place, which also
    // knows the caption that goes with it while paused.
    main_.setPauseCaptions(lines[7]);
    m.File1->setTitle(lines[8]);
    m.Servise1->setTitle(lines[9]);
    m.Help2->setTitle(lines[10]);
    m.OpenAction->setText(lines[11]);
    m.Save1->setText(lines[12]);
    m.RadioButton1->setText(lines[13]);
    setTab(m.PageControl1, m.TabSheet5, lines[14]);
    m.RadioButton2->setText(lines[15]);
    m.RadioButton3->setText(lines[16]);
    m.Label3->setText(lines[17]);
    m.PrintAction->setText(lines[18]);
    m.ExitAction->setText(lines[19]);
    m.OptionsAction->setText(lines[20]);
    m.AboutAction->setText(lines[21]);
    setTab(m.PageControl1, m.TabSheet1, lines[22]);
    setTab(m.PageControl1, m.TabSheet2, lines[23]);
    setTab(m.PageControl1, m.TabSheet3, lines[24]);
    m.ClearAction->setText(lines[25]);
    m.CheckBox5->setText(lines[26]);
    main_.OpenDialog1.Title = lines[27];
    main_.SaveDialog1.Title = lines[28];
    main_.OpenDialog2.Title = lines[29];
    setTab(m.PageControl1, m.TabSheet4, lines[30]);
    m.Edit7->setTitle(lines[31]);
    m.UndoAction->setText(lines[32]);
    m.RedoAction->setText(lines[33]);

    // Their copies, each from the text its source now holds.
    m.SaveProjectasAction->setText(m.SaveProjectasAction->toolTip());
    main_.SaveDialog2.Title = m.SaveProjectasAction->toolTip();
    m.SaveProjectAction->setText(m.SaveProjectAction->toolTip());
    for (QAbstractButton* box : {m.CheckBox1, m.CheckBox3})
        box->setText(m.CheckBox2->text());
    m.Label18->setText(m.CheckBox2->text());
    for (QAbstractButton* button : {m.Button9, m.Button5, m.Button6})
        button->setText(m.consGraph->text());
    for (QGroupBox* group : {m.GroupBox6, m.GroupBox7, m.GroupBox8})
        group->setTitle(m.GroupBox5->title());
    for (QAbstractButton* button : {m.Button11, m.Button7})
        button->setText(m.Button4->text());
    m.AbortAction->setText(m.Button4->text());
    setHint(m.HelpAction, m.Help2->title());
    setHint(m.OpenAction, m.OpenAction->text());
    setHint(m.SaveToBitmapAction, m.Save1->text());
    for (QAbstractButton* button : {m.RadioButton9, m.RadioButton4, m.RadioButton6})
        button->setText(m.RadioButton1->text());
    for (QAbstractButton* button : {m.RadioButton10, m.RadioButton5, m.RadioButton7})
        button->setText(m.RadioButton2->text());
    m.RadioButton8->setText(m.RadioButton3->text());
    for (QLabel* label : {m.Label17, m.Label8})
        label->setText(m.Label3->text());
    setHint(m.PrintAction, m.PrintAction->text());
    setHint(m.ExitAction, m.ExitAction->text());
    setWindowTitle(withoutMnemonic(m.OptionsAction->text()));
    setHint(m.OptionsAction, m.OptionsAction->text());
    setHint(m.AboutAction, m.AboutAction->text());
    m.OpenProjectAction->setText(main_.OpenDialog2.Title);
    setHint(m.OpenProjectAction, main_.OpenDialog2.Title);
    ui.GroupBox10->setTitle(m.PageControl1->tabText(m.PageControl1->indexOf(m.TabSheet4)));

    // The About box: its first credit line is line 34, its caption line 21.
    Ui::TAboutBox& about = main_.AboutBox->ui;
    about.Label5->setText(lines[34]);
    main_.AboutBox->setWindowTitle(withoutMnemonic(lines[21]));
    about.Lab10->setText(lines[35]);
    about.Label2->setText(lines[36]);
    about.Label1->setText(lines[37]);
    about.Label3->setText(lines[38]);
    about.Label4->setText(lines[39]);

    // This dialog.
    ui.GroupBox8->setTitle(lines[40]);
    ui.GroupBox7->setTitle(lines[41]);
    ui.CheckBox3->setText(lines[42]);
    ui.GroupBox6->setTitle(lines[43]);
    ui.RadioButton5->setText(lines[44]);
    ui.RadioButton6->setText(lines[45]);
    ui.GroupBox5->setTitle(lines[24]);
    ui.GroupBox1->setTitle(lines[46]);
    ui.CheckBox2->setText(lines[47]);
    ui.GroupBox3->setTitle(lines[48]);
    ui.RadioButton3->setText(lines[49]);
    ui.RadioButton4->setText(lines[50]);
    ui.GroupBox4->setTitle(lines[23]);
    for (QGroupBox* group : {ui.GroupBox2, ui.GroupBox11})
        group->setTitle(ui.GroupBox6->title());
    for (QAbstractButton* button : {ui.RadioButton1, ui.RadioButton7})
        button->setText(ui.RadioButton5->text());
    for (QAbstractButton* button : {ui.RadioButton2, ui.RadioButton8})
        button->setText(ui.RadioButton6->text());
    for (QGroupBox* group : {ui.GroupBox9, ui.GroupBox12})
        group->setTitle(ui.GroupBox1->title());
    for (QAbstractButton* box : {ui.CheckBox4, ui.CheckBox5})
        box->setText(ui.CheckBox2->text());

    fitCaptions(&main_, russian); // this dialog included, as the main window's child
}

void TForm4::useQtTranslations(bool russian)
{
    if (qtTranslator_) {
        QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    if (!russian)
        return;
    auto translator = std::make_unique<QTranslator>();
    // Without Qt's own translations the standard dialogs stay in English.
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        qtTranslator_ = std::move(translator);
}

} // namespace korvant
