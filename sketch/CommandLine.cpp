// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/CommandLine.h"

#include "platform/core/ExitStatus.h"
#include "platform/core/TextLineFile.h"
#include "sketch/CurveScan.h"
#include "sketch/Picture.h"

#include <QColor>
#include <QTextStream>
#include <optional>

namespace korvant::sketch {

namespace {

const QString Usage = QStringLiteral(
    "Usage: Sketchwell --digitize PICTURE --colour '#RRGGBB' [--tolerance N] OUT.txt");

struct Request
{
    QString picture;
    QRgb colour = 0;
    int tolerance = 0;
    QString output;
};

Request parse(const QStringList& arguments)
{
    Request request;
    std::optional<QRgb> colour;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto value = [&]() -> QString {
            if (++i == arguments.size())
                throw UsageError(QStringLiteral("%1 needs a value").arg(argument));
            return arguments[i];
        };
        if (argument == u"--digitize") {
            request.picture = value();
        } else if (argument == u"--colour" || argument == u"--color") {
            const QString name = value();
            const QColor parsed = QColor::fromString(name);
            if (!name.startsWith(u'#') || name.size() != 7 || !parsed.isValid())
                throw UsageError(
                    QStringLiteral("'%1' is no colour: write it as #RRGGBB").arg(name));
            colour = parsed.rgb();
        } else if (argument == u"--tolerance") {
            const QString text = value();
            bool ok = false;
            request.tolerance = text.toInt(&ok);
            if (!ok || request.tolerance < 0 || request.tolerance > 100)
                throw UsageError(
                    QStringLiteral("The tolerance '%1' is not a whole number from 0 to 100")
                        .arg(text));
        } else if (argument.startsWith(u"--")) {
            throw UsageError(QStringLiteral("Unknown option %1").arg(argument));
        } else {
            files.append(argument);
        }
    }
    if (request.picture.isEmpty())
        throw UsageError(QStringLiteral("The picture is missing: --digitize PICTURE"));
    if (!colour)
        throw UsageError(QStringLiteral("The colour is missing: --colour '#RRGGBB'"));
    if (files.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one OUT.txt file"));
    request.colour = *colour;
    request.output = files.front();
    return request;
}

} // namespace

bool isDigitizeCommand(const QStringList& arguments)
{
    for (const char* option : {"--digitize", "--help", "-h"})
        if (arguments.contains(QLatin1String(option)))
            return true;
    return false;
}

int runDigitizeCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << QStringLiteral("Sketchwell            draws or digitizes a curve in a window")
            << Qt::endl
            << Usage.mid(7) << Qt::endl
            << QStringLiteral("    writes the curve of the colour in PICTURE as a one-column data "
                              "base; a tolerance of 0 to 100 (default 0, the exact colour) lets "
                              "the pixels of a scan or a JPEG match by their colour distance")
            << Qt::endl;
        return ExitSuccess;
    }
    return exitStatusOf(
        [&] {
            const Request request = parse(arguments);
            const QImage picture = loadPicture(request.picture);
            saveLines(request.output, digitizedLines(picture, request.colour, request.tolerance));
        },
        Usage, err);
}

} // namespace korvant::sketch
