// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/About.h"
#include "analysis/Captions.h"
#include "analysis/LanguageFile.h"
#include "analysis/Main.h"
#include "analysis/Options.h"
#include "platform/widgets/ErrorGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QLibraryInfo>
#include <QTranslator>

// The interface language, chosen in the Options dialog and applied here to this window,
// its About box and, through its own captions, the dialog.

namespace korvant {

// Connects the options dialog's signals to the charts, the toolbar and the language switch, and
// carries that switch out. A chosen language goes to landvibor, which loads the whole caption
// file, then swaps Qt's translator, then writes the captions through a get/set pair that sends
// file dialog titles and pause captions to the window and other targets to its widgets. The
// connections are made on the Form4 pointer held at that moment, so the dialog must exist before
// connectOptions runs.
void TForm1::connectOptions()
{
    TForm4* options = Form4;
    connect(options, &TForm4::languageChosen, this, [this](const QString& lan) {
        // An error belongs to the dialog the choice was made in.
        guarded(runner_, Form4, [&] {
            state.CurrentLanguage = lan;
            landvibor(lan);
        });
    });
    connect(options, &TForm4::graph3DChanged, ui.Chart1, &Chart::setView3D);
    connect(options, &TForm4::graphLegendChanged, ui.Chart1, &Chart::setLegendVisible);
    connect(options, &TForm4::phaseLegendChanged, ui.Chart2, &Chart::setLegendVisible);
    connect(options, &TForm4::pseudoLegendChanged, ui.Chart3, &Chart::setLegendVisible);
    connect(options, &TForm4::toolBarHiddenChanged, this, [this](bool hidden) {
        ui.ToolBar1->setVisible(!hidden);
        // The charts take the toolbar's room now, not at the next event.
        if (QLayout* box = layout())
            box->activate();
        // Reads the page size, so it has to follow the layout's activation; run earlier, it would
        // size the charts for the old area.
        FormResize();
    });
    connect(options, &TForm4::graphLineWidthChanged, this, [this](int pixels) {
        for (int slot = 0; slot < ui.Chart1->seriesCount(); ++slot)
            ui.Chart1->series(slot).setLineWidth(pixels);
    });
    connect(options, &TForm4::phaseLineWidthChanged, this,
            [this](int pixels) { ui.Chart2->series(0).setLineWidth(pixels); });
    connect(options, &TForm4::pseudoLineWidthChanged, this,
            [this](int pixels) { ui.Chart3->series(0).setLineWidth(pixels); });
}

// Matches the name exactly, case included. The result points at a member of this window, so the
// caller must not delete it; an unknown name gives nullptr.
FileDialog* TForm1::fileDialog(const QString& name)
{
    const std::pair<const char*, FileDialog*> dialogs[] = {{"OpenDialog1", &OpenDialog1},
                                                           {"OpenDialog2", &OpenDialog2},
                                                           {"SaveDialog1", &SaveDialog1},
                                                           {"SaveDialog2", &SaveDialog2}};
    for (const auto& [dialogName, dialog] : dialogs)
        if (name == QLatin1String(dialogName))
            return dialog;
    return nullptr;
}

// Takes only "Rus" and "Eng"; another code returns with nothing changed. "Rus" reads Rus.ln from
// the dialog's language folder.
void TForm1::landvibor(const QString& lan)
{
    const bool russian = lan == QLatin1String("Rus");
    if (!russian && lan != QLatin1String("Eng"))
        return;
    // Loading comes before the first change: if it throws, the selection, the translator and the
    // captions all stay as they were.
    const LanguageLines lines =
        loadLanguageFile(QDir(Form4->languageFolder).filePath(lan + QStringLiteral(".ln")));
    Form4->selectLanguage(lan);
    useQtTranslations(russian);

    // The file dialogs' titles and the pause captions are this window's own; the rest
    // are its widgets, menus and actions.
    const CaptionAccess widgets = widgetCaptions(*this);
    // Both callbacks hold references to the local widgets, so access must not outlive this call.
    const CaptionAccess access{[this, &widgets](const CaptionTarget& target, const QString& text) {
                                   // The lookup is dereferenced unchecked, so a DialogTitle target
                                   // has to carry one of the four names fileDialog knows.
                                   if (target.property == CaptionProperty::DialogTitle)
                                       fileDialog(QLatin1String(target.object))->Title = text;
                                   else if (target.property == CaptionProperty::PauseCaption)
                                       setPauseCaptions(text);
                                   else
                                       widgets.set(target, text);
                               },
                               [this, &widgets](const CaptionTarget& target) {
                                   if (target.property == CaptionProperty::DialogTitle)
                                       return fileDialog(QLatin1String(target.object))->Title;
                                   return widgets.get(target);
                               }};
    applyCaptions(mainWindowCaptions(), lines, access);
    applyCaptions(aboutBoxCaptions(), lines, widgetCaptions(*AboutBox));
    Form4->applyCaptions(lines, russian);
    fitCaptions(*this, russian);
}

void TForm1::useQtTranslations(bool russian)
{
    // The old translator goes first even when Russian follows Russian, so translators never pile
    // up.
    if (qtTranslator_) {
        QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    if (!russian)
        return;
    // installTranslator takes no ownership, so the member keeps the translator alive. If loading
    // or installing fails, the local pointer frees it and qtTranslator_ stays null.
    auto translator = std::make_unique<QTranslator>();
    // Without Qt's own translations the standard dialogs stay in English.
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        qtTranslator_ = std::move(translator);
}

} // namespace korvant
