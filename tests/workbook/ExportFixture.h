// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/NumberFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvant::test {

// Exports into a fresh folder with a comma as decimal separator, and reads
// what was written with openpyxl, a reader that shares nothing with ours.
class ExportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setDecimalSeparator(u',');
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // What the expression prints as JSON, evaluated by openpyxl on the file
    // (with `wb`, the loaded workbook, and `ws`, its first sheet); null when
    // python3 with openpyxl is not installed.
    static QJsonValue openpyxl(const QString& file, const QString& expression,
                               bool readOnly = false)
    {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {"-c",
                      QStringLiteral("import json, sys\n"
                                     "try:\n"
                                     "    import openpyxl\n"
                                     "except ImportError:\n"
                                     "    print('null'); sys.exit(0)\n"
                                     "wb = openpyxl.load_workbook(sys.argv[1], read_only=%1)\n"
                                     "ws = wb.worksheets[0]\n"
                                     "print(json.dumps([%2]))\n")
                          .arg(readOnly ? "True" : "False", expression),
                      file});
        if (!reader.waitForStarted(30000))
            return QJsonValue();
        if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
            ADD_FAILURE() << reader.readAllStandardError().toStdString();
            return QJsonValue();
        }
        const QJsonArray result = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        return result.isEmpty() ? QJsonValue() : result[0];
    }

    // The same with xlrd, a reader of .xls files that shares nothing with
    // ours (`wb` the workbook, `ws` its first sheet).
    static QJsonValue xlrd(const QString& file, const QString& expression)
    {
        return python(QStringLiteral("import xlrd\n"
                                     "wb = xlrd.open_workbook(sys.argv[1])\n"
                                     "ws = wb.sheet_by_index(0)\n"),
                      file, expression);
    }

    QTemporaryDir folder;

private:
    static QJsonValue python(const QString& load, const QString& file, const QString& expression)
    {
        QProcess reader;
        reader.start(
            QStringLiteral("/usr/bin/python3"),
            {"-c",
             QStringLiteral("import json, sys\n%1print(json.dumps([%2]))\n").arg(load, expression),
             file});
        if (!reader.waitForStarted(30000) || !reader.waitForFinished(60000) ||
            reader.exitCode() != 0) {
            ADD_FAILURE() << reader.readAllStandardError().toStdString();
            return QJsonValue();
        }
        const QJsonArray result = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        return result.isEmpty() ? QJsonValue() : result[0];
    }
};

} // namespace korvant::test
