// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Options.h"

#include "analysis/Captions.h"
#include "analysis/Fonts.h"
#include "analysis/LanguageFile.h"
#include "analysis/ResourceDir.h"
#include "platform/core/Errors.h"
#include "platform/core/SettingsStore.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/ErrorGuard.h"
#include "platform/widgets/WindowColour.h"

#include <QDir>

namespace korvant {

namespace {

constexpr int DesignedWidth = 405;
constexpr int DesignedHeight = 219;

// A radio button set from a stored value. Unlike a click, a stored false
// may leave both buttons of a pair unselected.
void setSelected(QRadioButton* button, bool on)
{
    if (button->isChecked() == on)
        return;
    if (on) {
        button->setChecked(true);
        return;
    }
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

} // namespace

TForm4::TForm4(DialogRunner& runner, const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      settingsFiles(SettingsFiles::standard(QDir(resourceDir(QStringLiteral("Settings")))
                                                .filePath(QStringLiteral("default-settings.reg")))),
      languageFolder(resourceDir(QStringLiteral("Languages"))), runner_(runner)
{
    ui.setupUi(this);
    setFont(windowFont());
    setFixedSize(DesignedWidth, DesignedHeight);
    setWindowColour(*this, QColor(227, 242, 251));
    // The icon of the command that opens the dialog.
    setWindowIcon(icon);
    connect(ui.Button1, &QPushButton::clicked, this, &QDialog::accept);

    onToggled(ui.CheckBox1, &TForm4::CheckBox1Click);
    onToggled(ui.CheckBox2, &TForm4::CheckBox2Click);
    onToggled(ui.CheckBox3, &TForm4::CheckBox3Click);
    onToggled(ui.CheckBox4, &TForm4::CheckBox4Click);
    onToggled(ui.CheckBox5, &TForm4::CheckBox5Click);
    onToggledOn(ui.RadioButton1, &TForm4::RadioButton1Click);
    onToggledOn(ui.RadioButton2, &TForm4::RadioButton2Click);
    onToggledOn(ui.RadioButton5, &TForm4::RadioButton5Click);
    onToggledOn(ui.RadioButton6, &TForm4::RadioButton6Click);
    onToggledOn(ui.RadioButton7, &TForm4::RadioButton7Click);
    onToggledOn(ui.RadioButton8, &TForm4::RadioButton8Click);
    onToggledOn(ui.RadioButton3, &TForm4::RadioButton3Click);
    onToggledOn(ui.RadioButton4, &TForm4::RadioButton4Click);
}

TForm4::~TForm4() = default;

void TForm4::onToggled(QAbstractButton* button, Handler handler)
{
    connect(button, &QAbstractButton::toggled, this, guardedSlot(runner_, this, handler));
}

void TForm4::onToggledOn(QAbstractButton* button, Handler handler)
{
    // A radio button acts when it becomes selected, by a click or from code;
    // becoming unselected does nothing, its partner acts.
    connect(button, &QAbstractButton::toggled, this,
            [slot = guardedSlot(runner_, this, handler)](bool on) {
                if (on)
                    slot();
            });
}

void TForm4::CheckBox1Click()
{
    emit graph3DChanged(ui.CheckBox1->isChecked());
}

void TForm4::CheckBox2Click()
{
    emit graphLegendChanged(ui.CheckBox2->isChecked());
}

void TForm4::CheckBox3Click()
{
    emit toolBarHiddenChanged(ui.CheckBox3->isChecked());
}

void TForm4::CheckBox4Click()
{
    emit phaseLegendChanged(ui.CheckBox4->isChecked());
}

void TForm4::CheckBox5Click()
{
    emit pseudoLegendChanged(ui.CheckBox5->isChecked());
}

void TForm4::RadioButton1Click()
{
    emit graphLineWidthChanged(1);
}

void TForm4::RadioButton2Click()
{
    emit graphLineWidthChanged(2);
}

void TForm4::RadioButton5Click()
{
    emit phaseLineWidthChanged(1);
}

void TForm4::RadioButton6Click()
{
    emit phaseLineWidthChanged(2);
}

void TForm4::RadioButton7Click()
{
    emit pseudoLineWidthChanged(1);
}

void TForm4::RadioButton8Click()
{
    emit pseudoLineWidthChanged(2);
}

void TForm4::razm()
{
    // A first start finds the shipped defaults in the user's place.
    QString copyFailure;
    try {
        settingsFiles.provideUserFile();
    } catch (const Error& error) {
        copyFailure = error.message();
    }
    if (!copyFailure.isEmpty())
        runner_.showError(parentWidget(), copyFailure);

    const SettingsStore RegSettings(settingsFiles.user);
    // A damaged file is used as far as it is valid; the user hears of it.
    if (!RegSettings.problem().isEmpty())
        runner_.showError(parentWidget(), RegSettings.problem());
    languageKey_ = false;
    showLanguageState();
    if (!RegSettings.keyExists(SettingsKey))
        return;
    const auto read = [&](const char* name) {
        return RegSettings.readBool(SettingsKey, QString::fromLatin1(name));
    };
    language_ = RegSettings.readString(SettingsKey, u"Languages");
    languageKey_ = language_ == QLatin1String("Eng") || language_ == QLatin1String("Rus");
    showLanguageState();
    ui.CheckBox3->setChecked(read("HT"));
    ui.CheckBox2->setChecked(read("GraphLegend"));
    ui.CheckBox1->setChecked(read("Graph3D"));
    ui.CheckBox4->setChecked(read("PPlegend"));
    ui.CheckBox5->setChecked(read("PPPlegend"));
    // Within a pair the order matters: Thin = false, Fat = true unselects
    // Thin (no effect), then selects Fat (width 2).
    setSelected(ui.RadioButton1, read("GraphLineTypeThin"));
    setSelected(ui.RadioButton2, read("GraphLineTypeFat"));
    setSelected(ui.RadioButton5, read("PPLineTypeThin"));
    setSelected(ui.RadioButton6, read("PPLineTypeFat"));
    setSelected(ui.RadioButton7, read("PPPLineTypeThin"));
    setSelected(ui.RadioButton8, read("PPPLineTypeFat"));
}

void TForm4::writeSettings()
{
    SettingsStore RegSettings(settingsFiles.user);
    // A missing or damaged key is made whole, so the next start finds every
    // value and a language to choose from.
    RegSettings.createKey(SettingsKey);
    if (!RegSettings.keyExists(SettingsKey))
        return;
    QString stored;
    try {
        stored = RegSettings.readString(SettingsKey, u"Languages");
    } catch (const RegistryError&) {
        // A value of another type is no language either; it is replaced.
    }
    if (stored != QLatin1String("Eng") && stored != QLatin1String("Rus"))
        RegSettings.writeString(SettingsKey, QStringLiteral("Languages"), QStringLiteral("Eng"));
    const auto write = [&](const char* name, bool value) {
        RegSettings.writeBool(SettingsKey, QString::fromLatin1(name), value);
    };
    write("HT", ui.CheckBox3->isChecked());
    write("GraphLegend", ui.CheckBox2->isChecked());
    write("Graph3D", ui.CheckBox1->isChecked());
    write("PPLegend", ui.CheckBox4->isChecked());
    write("PPPLegend", ui.CheckBox5->isChecked());
    // Each pair from its Thin button alone, so a pair read as neither
    // selected is stored as Fat.
    write("GraphLineTypeThin", ui.RadioButton1->isChecked());
    write("GraphLineTypeFat", !ui.RadioButton1->isChecked());
    write("PPLineTypeThin", ui.RadioButton5->isChecked());
    write("PPLineTypeFat", !ui.RadioButton5->isChecked());
    write("PPPLineTypeThin", ui.RadioButton7->isChecked());
    write("PPPLineTypeFat", !ui.RadioButton7->isChecked());
    RegSettings.save();
}

void TForm4::RadioButton3Click()
{
    chooseLanguage(QStringLiteral("Rus"), QStringLiteral("Eng"));
}

void TForm4::RadioButton4Click()
{
    chooseLanguage(QStringLiteral("Eng"), QStringLiteral("Rus"));
}

void TForm4::chooseLanguage(const QString& from, const QString& lan)
{
    // Only a switch between the two known languages; a click on the one shown does nothing.
    if (language_ != from)
        return;
    // The new language's file is read whole first; a file that cannot be
    // used leaves the language, its button and the settings as they were.
    try {
        loadLanguageFile(QDir(languageFolder).filePath(lan + QStringLiteral(".ln")));
    } catch (const Error&) {
        selectLanguage(from);
        throw;
    }
    language_ = lan;
    storeLanguage(lan);
    emit languageChosen(lan);
}

void TForm4::storeLanguage(const QString& lan)
{
    SettingsStore RegSettings(settingsFiles.user);
    if (!RegSettings.keyExists(SettingsKey))
        return;
    RegSettings.writeString(SettingsKey, QStringLiteral("Languages"), lan);
    RegSettings.save();
}

void TForm4::selectLanguage(const QString& lan)
{
    // Silent: the button's handler finds the language already set.
    (lan == QLatin1String("Rus") ? ui.RadioButton4 : ui.RadioButton3)->setChecked(true);
}

void TForm4::applyCaptions(const LanguageLines& lines, bool russian)
{
    korvant::applyCaptions(optionsCaptions(), lines, widgetCaptions(*this));
    fitCaptions(*this, russian);
    russian_ = russian;
    showLanguageState();
}

void TForm4::setLanguageChoiceEnabled(bool on)
{
    ui.GroupBox3->setEnabled(on);
    running_ = !on;
    showLanguageState();
}

void TForm4::showLanguageState()
{
    ui.RadioButton3->setEnabled(languageKey_);
    ui.RadioButton4->setEnabled(languageKey_);
    QString note;
    if (!languageKey_)
        note = russian_ ? QStringLiteral("Язык можно выбрать после перезапуска: в настройках "
                                         "его ещё нет, закрытие программы его запишет.")
                        : QStringLiteral("The language can be chosen after a restart: the "
                                         "settings hold none yet, and closing the program "
                                         "stores one.");
    else if (running_)
        note = russian_ ? QStringLiteral("Язык можно сменить, когда построение или анимация "
                                         "остановится.")
                        : QStringLiteral("The language can be changed once the construction "
                                         "or animation stops.");
    ui.LanguageNote->setText(note);
    ui.LanguageNote->setVisible(!note.isEmpty());
    // The note takes a strip of its own beneath the OK button, the dialog
    // growing by it while it shows.
    const int strip = note.isEmpty() ? 0 : 2 * fontMetrics().lineSpacing() + 8;
    ui.LanguageNote->setGeometry(6, DesignedHeight, DesignedWidth - 12, strip - 4);
    setFixedSize(DesignedWidth, DesignedHeight + strip);
}

} // namespace korvant
