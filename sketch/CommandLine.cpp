// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/CommandLine.h"

#include "platform/core/ExitStatus.h"
#include "platform/core/FileName.h"
#include "platform/core/SameFile.h"
#include "platform/core/TextLineFile.h"
#include "sketch/ColourPick.h"
#include "sketch/Digitizer.h"
#include "sketch/Picture.h"

#include <QColor>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>
#include <optional>
#include <variant>

namespace korvant::sketch {

namespace {

// Digitizes a picture from command line arguments and writes the curves to a text or CSV file.
// parse turns the arguments into a Request and throws UsageError for what it can judge without the
// picture. runDigitizeCommand then loads the picture, turns picked points into colours, builds the
// scan, and saves the result in the format that the output's suffix selects. The data file is the
// only place the curve values go; the summary and warnings are written to err.
const QString Usage = QStringLiteral(
    "Usage: Sketchwell --digitize PICTURE (--colour '#RRGGBB' | --pick X,Y)... [--tolerance N]\n"
    "         [--region X0,Y0,X1,Y1] [--exclude X0,Y0,X1,Y1]...\n"
    "         [--x-axis PIXEL:VALUE,PIXEL:VALUE --y-axis PIXEL:VALUE,PIXEL:VALUE] [--log-x] "
    "[--log-y]\n"
    "         [--x-step STEP] OUT.txt|OUT.csv");

// What parse has read, before the picture is known: a point to pick stays a point until the
// picture is loaded. The colours keep the order of the command line, --colour and --pick mixed,
// and are handed to the scan in that order.
struct Request
{
    QString picture;
    // A colour given, or a point of the picture to pick it at.
    std::vector<std::variant<QRgb, QPoint>> colours;
    int tolerance = 0;
    ScanRegion region;
    std::optional<std::pair<AxisTick, AxisTick>> xAxis, yAxis;
    bool logX = false;
    bool logY = false;
    std::optional<double> xStep;
    QString output;
};

QPoint parsePoint(const QString& text)
{
    const QStringList parts = text.split(u',');
    // These stay false when the text does not have exactly two parts, so the one test below covers
    // a wrong count as well as a wrong number.
    bool okX = false, okY = false;
    const double x = parts.size() == 2 ? parts[0].trimmed().toDouble(&okX) : 0;
    const double y = parts.size() == 2 ? parts[1].trimmed().toDouble(&okY) : 0;
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y))
        throw UsageError(QStringLiteral("--pick '%1' is not X,Y").arg(text));
    // Rounds down to the pixel that covers the position: 12.7 gives 12, and -0.5 gives -1, outside
    // the picture, where a cast alone would give column 0.
    return {int(std::floor(x)), int(std::floor(y))};
}

// Reads the arguments from left to right: a repeated single option replaces the earlier one, while
// colours and exclusions add up. Rules that tie several options together are checked after the
// loop, so the options may come in any order.
Request parse(const QStringList& arguments)
{
    Request request;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Moves the loop's own index on, so the value is not read again as an argument. argument
        // still refers to the option, which the messages need. The next argument is taken whatever
        // it looks like, even when it starts with two dashes.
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
            // QColor also reads colour names and other lengths such as #RGB, so the form is tested
            // here; isValid then catches digits that are not hexadecimal.
            if (!name.startsWith(u'#') || name.size() != 7 || !parsed.isValid())
                throw UsageError(
                    QStringLiteral("'%1' is no colour: write it as #RRGGBB").arg(name));
            request.colours.emplace_back(parsed.rgb());
        } else if (argument == u"--pick") {
            request.colours.emplace_back(parsePoint(value()));
        } else if (argument == u"--tolerance") {
            const QString text = value();
            bool ok = false;
            request.tolerance = text.toInt(&ok);
            if (!ok || request.tolerance < 0 || request.tolerance > 100)
                throw UsageError(
                    QStringLiteral("The tolerance '%1' is not a whole number from 0 to 100")
                        .arg(text));
        } else if (argument == u"--region") {
            request.region.plot = parseRectangle(value(), argument);
        } else if (argument == u"--exclude") {
            request.region.exclusions.push_back(parseRectangle(value(), argument));
        } else if (argument == u"--x-axis") {
            request.xAxis = parseAxisTicks(value(), argument, true);
        } else if (argument == u"--y-axis") {
            request.yAxis = parseAxisTicks(value(), argument, false);
        } else if (argument == u"--log-x") {
            request.logX = true;
        } else if (argument == u"--log-y") {
            request.logY = true;
        } else if (argument == u"--x-step") {
            const QString text = value();
            bool ok = false;
            const double step = text.toDouble(&ok);
            // Infinity is above 0 and would pass the comparison, so it needs the test of its own.
            if (!ok || !(step > 0) || !std::isfinite(step))
                throw UsageError(
                    QStringLiteral("The x step '%1' is not a number above 0").arg(text));
            request.xStep = step;
        } else if (argument.startsWith(u"--")) {
            throw UsageError(QStringLiteral("Unknown option %1").arg(argument));
        } else {
            // An argument with a single dash, such as -x, lands here as well and counts as an
            // output file.
            files.append(argument);
        }
    }
    if (request.picture.isEmpty())
        throw UsageError(QStringLiteral("The picture is missing: --digitize PICTURE"));
    if (request.colours.empty())
        throw UsageError(QStringLiteral("The colour is missing: --colour '#RRGGBB' or --pick X,Y"));
    if (files.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one OUT.txt or OUT.csv file"));
    // After this check a test of xAxis alone answers for both axes, here and in
    // runDigitizeCommand.
    if (request.xAxis.has_value() != request.yAxis.has_value())
        throw UsageError(QStringLiteral("--x-axis and --y-axis go together: give both"));
    if ((request.logX || request.logY) && !request.xAxis)
        throw UsageError(QStringLiteral("--log-x and --log-y need --x-axis and --y-axis"));
    request.output = files.front();
    // Only the last suffix counts, in upper or lower case: a.b.CSV is CSV. Another suffix, or
    // none, means the one-column form, which has room for neither a step nor a second curve.
    const bool csv = QFileInfo(request.output).suffix().compare(u"csv", Qt::CaseInsensitive) == 0;
    if (request.xStep && !csv)
        throw UsageError(QStringLiteral("--x-step needs an OUT.csv file"));
    if (!csv && request.colours.size() > 1)
        throw UsageError(QStringLiteral("Several curves need an OUT.csv file"));
    return request;
}

} // namespace

// Finds the options anywhere in the list, not just at its start, but only as whole arguments in
// this exact case.
bool isDigitizeCommand(const QStringList& arguments)
{
    for (const char* option : {"--digitize", "--help", "-h"})
        if (arguments.contains(QLatin1String(option)))
            return true;
    return false;
}

int runDigitizeCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Comes before parse, so help is shown even when the other arguments are incomplete or wrong.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        // mid(7) drops the leading "Usage: ", seven characters with the space, so a change to the
        // start of Usage must change this number too.
        out << QStringLiteral("Sketchwell            draws or digitizes a curve in a window")
            << Qt::endl
            << Usage.mid(7) << Qt::endl
            << QStringLiteral(
                   "    writes the curve of each colour in PICTURE: OUT.txt as a one-column data "
                   "base, OUT.csv as x,y (x,y1,y2... for several colours).\n"
                   "    --pick takes the colour of the curve at a point of the picture.\n"
                   "    A tolerance of 1 to 100 (default 0, the topmost pixel of the exact colour) "
                   "lets the pixels of a scan or a JPEG match by their colour distance, and "
                   "follows the middle of the curve's line.\n"
                   "    --region and --exclude (repeatable) limit the search to the plot and keep "
                   "out a legend or labels; positions are pixels of the picture, column from the "
                   "left, row from the top.\n"
                   "    --x-axis and --y-axis give two ticks of each axis (a column or a row, and "
                   "its value), so values come out in data units; --log-x, --log-y for "
                   "logarithmic axes.\n"
                   "    --x-step resamples the CSV to multiples of STEP.\n"
                   "    What was found goes to standard error.")
            << Qt::endl;
        return ExitSuccess;
    }
    // Parsing, loading, scanning and saving run inside the one function handed to exitStatusOf,
    // whose result becomes the command's exit status.
    return exitStatusOf(
        [&] {
            const Request request = parse(arguments);
            const QImage picture = loadPicture(request.picture);
            DigitizeRequest scan;
            scan.tolerance = request.tolerance;
            scan.region = request.region;
            for (const auto& colour : request.colours) {
                if (const QRgb* given = std::get_if<QRgb>(&colour)) {
                    scan.colours.emplace_back(*given);
                    continue;
                }
                const QPoint at = std::get<QPoint>(colour);
                // The tolerance decides how the point is read: at 0 the pixel itself, above 0 the
                // strongest colour around it. Only now, with the picture loaded, can a point
                // outside it be told.
                const std::optional<QRgb> picked = pickColour(picture, at, request.tolerance);
                if (!picked)
                    throw UsageError(QStringLiteral("--pick %1,%2 lies outside the picture of "
                                                    "%3 x %4 pixels")
                                         .arg(at.x())
                                         .arg(at.y())
                                         .arg(picture.width())
                                         .arg(picture.height()));
                scan.colours.emplace_back(*picked);
            }
            if (request.xAxis) {
                AxisCalibration calibration;
                // The ticks keep the order in which they were typed, the first becoming x1 or y1.
                // parse has made sure that yAxis is set when xAxis is.
                std::tie(calibration.x1, calibration.x2) = *request.xAxis;
                std::tie(calibration.y1, calibration.y2) = *request.yAxis;
                calibration.logX = request.logX;
                calibration.logY = request.logY;
                scan.calibration = calibration;
            }
            // Must stay ahead of saveLines, so the check is made before the output is written, and
            // ahead of the scan, so a refusal costs no work.
            refuseOutputOverInput(request.picture, request.output);
            const DigitizeResult result = digitize(picture, scan);
            // Has to agree with the test in parse, which let a step or several colours through
            // only for CSV; columnLines is given no step.
            const bool csv =
                QFileInfo(request.output).suffix().compare(u"csv", Qt::CaseInsensitive) == 0;
            namingMemory(request.output, QStringLiteral("writing"), [&] {
                saveLines(request.output,
                          csv ? result.csvLines(request.xStep) : result.columnLines());
            });
            // Reached only when saving threw nothing, so the summary never stands for a file that
            // failed to be written.
            err << QStringLiteral("%1: %2").arg(
                       readableNames(QFileInfo(request.picture).fileName()), result.summary())
                << Qt::endl;
            for (const QString& warning : result.warnings())
                err << QStringLiteral("Warning: ") << warning << Qt::endl;
        },
        Usage, err);
}

} // namespace korvant::sketch
