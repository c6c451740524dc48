// SPDX-License-Identifier: GPL-3.0-or-later
// Sketchwell's picture loading on any bytes: a whole 24-bit picture or the
// standard file error.
#include "sketch/Picture.h"
#include "FuzzSupport.h"
#include "platform/core/Errors.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Image plug-ins and painting want an application object. It lives as
    // long as the process: destroyed at exit, after Qt's own statics, it crashes.
    static QGuiApplication* const application = new QGuiApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    try {
        const QImage picture = sketch::decodePicture(fuzz::bytesOf(data, size), "fuzz");
        if (picture.isNull() || picture.format() != QImage::Format_RGB888)
            fuzz::broken("a picture was read but is no 24-bit picture");
    } catch (const FileError&) {
    }
    return 0;
}
