#include "marl/common/version.h"

#include <cstdio>

// Placeholder entry until the client loop lands.
int
main()
{
    std::fputs( marl::copyright(), stdout );
    return 0;
}
