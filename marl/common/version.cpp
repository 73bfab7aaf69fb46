/*
 * Returns the banner and the version as string literals, valid for the whole run.
 */
#include "marl/common/version.h"

namespace marl {

const char *
copyright()
{
    return "******************************************************************\n"
           " libmarl 3.1.0\n"
           " Copyright: (C) 2026 The libmarl developers.\n"
           " All rights reserved.\n"
           "******************************************************************\n";
}

const char *
version()
{
    // The banner repeats this number; change both together.
    return "3.1.0";
}

}  // namespace marl
