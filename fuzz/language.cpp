// SPDX-License-Identifier: GPL-3.0-or-later
// A language file on any bytes: every caption the program asks for is
// there or the standard index error.
#include "FuzzSupport.h"
#include "analysis/LanguageFile.h"
#include "platform/core/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    const LanguageLines lines = parseLanguageFile(fuzz::bytesOf(data, size));
    for (int i = 0; i < LanguageLines::Count; ++i) {
        try {
            (void)lines[i].size();
        } catch (const IndexError&) {
        }
    }
    return 0;
}
