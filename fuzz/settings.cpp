// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on any bytes; what was read is written and read again
// to the same lines.
#include "FuzzSupport.h"
#include "platform/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    const SettingsParse first = parseSettingsBytes(fuzz::bytesOf(data, size));
    const QStringList written = settingsLines(first.tree);
    const SettingsParse second = parseSettingsText(written.join(QStringLiteral("\r\n")));
    if (settingsLines(second.tree) != written)
        fuzz::broken("settings written do not read back");
    return 0;
}
