#include <marl/common/version.h>

#include <cstdio>
#include <cstring>

// A team's own program built against the installed framework.
int
main()
{
    std::printf( "found libmarl %s\n", marl::version() );
    return std::strcmp( marl::version(), "3.1.0" ) == 0 ? 0 : 1;
}
