// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/SettingsFiles.h"
#include "ui_Options.h"

#include <QDialog>

#include <memory>

class QTranslator;

namespace korvant {

// The generated form classes of this program live in analysis::Ui.
namespace Ui = analysis::Ui;

class TForm1;

// The Options dialog: display preferences and the interface language. It
// is created once with the main window and lives as long as it. Every
// change takes effect on the main window at once; there is no Cancel.
class TForm4 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm4(TForm1& mainWindow);
    ~TForm4() override;

    // The key that holds the program's settings.
    static inline const QString SettingsKey =
        QStringLiteral("HKEY_CURRENT_USER\\SoftWare\\Korvant System");

    Ui::TForm4 ui;
    // Where the settings and the language files are looked for.
    SettingsFiles settingsFiles;
    QString languageFolder;

    // Reads the stored preferences into the controls, which applies them.
    void razm();
    // Switches every caption to the language "Eng" or "Rus".
    void landvibor(const QString& lan);
    // Stores the preferences when the main window closes.
    void writeSettings();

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

private:
    using Handler = void (TForm4::*)();
    void onToggled(QAbstractButton* button, Handler handler);
    void onToggledOn(QAbstractButton* button, Handler handler);
    void setGraphLineWidth(int pixels);
    void storeLanguage(const QString& lan);
    void applyLanguageLines(const QStringList& lines);
    // Qt's own texts (standard dialogs, their buttons) in Russian or not.
    void useQtTranslations(bool russian);

    TForm1& main_;
    std::unique_ptr<QTranslator> qtTranslator_; // installed while Russian
};

} // namespace korvant
