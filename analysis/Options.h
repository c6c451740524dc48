// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/SettingsFiles.h"
#include "ui_Options.h"

#include <QDialog>

namespace korvant {

// The generated form classes of this program live in analysis::Ui.
namespace Ui = analysis::Ui;

class DialogRunner;
class LanguageLines;

// The Options dialog: display preferences and the interface language. It
// is created once with the main window and lives as long as it. Every
// change is announced at once, and the main window applies it; there is no
// Cancel.
class TForm4 : public QDialog
{
    Q_OBJECT

public:
    TForm4(DialogRunner& runner, const QIcon& icon, QWidget* parent);
    ~TForm4() override;

    // The key that holds the program's settings.
    static inline const QString SettingsKey =
        QStringLiteral("HKEY_CURRENT_USER\\SoftWare\\Korvant System");

    Ui::TForm4 ui;
    // Where the settings and the language files are looked for.
    SettingsFiles settingsFiles;
    QString languageFolder;

    // Reads the stored preferences into the controls, which announces them, and the
    // stored language.
    void razm();
    // Stores the preferences when the main window closes.
    void writeSettings();
    // The language the dialog has chosen: "Eng", "Rus", what the settings hold, or empty.
    const QString& language() const { return language_; }
    // Shows the language "Eng" or "Rus" as chosen, without announcing it.
    void selectLanguage(const QString& lan);
    // The dialog's own captions from the language lines.
    void applyCaptions(const LanguageLines& lines, bool russian);
    // The language may change while nothing runs.
    void setLanguageChoiceEnabled(bool on);

    // The controls' effects on the main window.
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton8Click();
    // The language buttons.
    void RadioButton3Click();
    void RadioButton4Click();

signals:
    void languageChosen(const QString& lan);
    void graph3DChanged(bool on);
    void graphLegendChanged(bool on);
    void toolBarHiddenChanged(bool hidden);
    void phaseLegendChanged(bool on);
    void pseudoLegendChanged(bool on);
    void graphLineWidthChanged(int pixels);
    void phaseLineWidthChanged(int pixels);
    void pseudoLineWidthChanged(int pixels);

private:
    using Handler = void (TForm4::*)();
    void onToggled(QAbstractButton* button, Handler handler);
    void onToggledOn(QAbstractButton* button, Handler handler);
    void chooseLanguage(const QString& from, const QString& lan);
    void storeLanguage(const QString& lan);
    // Disables the language buttons while no language can be chosen, and
    // says why beneath the groups.
    void showLanguageState();

    DialogRunner& runner_;
    QString language_;
    bool russian_ = false;     // the dialog's captions
    bool languageKey_ = false; // the settings hold the key and a known language
    bool running_ = false;     // a construction or animation runs
};

} // namespace korvant
