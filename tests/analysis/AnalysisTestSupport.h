// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Main.h"
#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/FiveGraphsView.h"
#include "analysis/views/GraphView.h"
#include "analysis/views/PhasePortraitView.h"
#include "analysis/views/PseudoPhaseView.h"
#include "platform/core/NamedFile.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace korvant::test {

// The macro must expand to a string literal. QDir::filePath gives back an absolute name unchanged.
inline QString fixture(const QString& name)
{
    return QDir(QStringLiteral(KORVANT_TEST_DATA_DIR)).filePath(name);
}

// A fixture copied under another name, for the cases that depend on how a
// file is named.
inline QString copyAs(const QTemporaryDir& dir, const QString& fixtureName, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile source(fixture(fixtureName));
    NamedFile copy(path);
    // The fixture is opened first, so a missing one leaves no empty file under the new name.
    if (source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(source.readAll());
    return path;
}

// The texts come in the order of the box, so a comparison with a list checks order and count too.
// The box must not be null.
inline QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// The quotation marks are part of the caption. Being inline, the constant is one object for all
// the tests that include this header.
inline const QString MainCaption = QStringLiteral("\"KORVANT\" system");

} // namespace korvant::test
