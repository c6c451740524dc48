// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvant {

// The captions of the pause buttons: while an animation runs, and while it is paused.
struct PauseCaptions
{
    QString running = QStringLiteral("Stop");
    QString paused = QStringLiteral("Start");
};

// The pair that goes with a running caption: "Stop" / "Start" in English, "Пауза" /
// "Возобн." in Russian; any other text is kept for both states.
inline PauseCaptions pauseCaptionsFor(const QString& running)
{
    if (running == QStringLiteral("Stop"))
        return {running, QStringLiteral("Start")};
    if (running == QStringLiteral("Пауза"))
        return {running, QStringLiteral("Возобн.")};
    return {running, running};
}

} // namespace korvant
