// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/ConverterResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initResourcesOnce()
{
    Q_INIT_RESOURCE(converter);
}

namespace korvant::converter {

void initConverterResources()
{
    static const bool done = (initResourcesOnce(), true);
    (void)done;
}

} // namespace korvant::converter
