#include "marl/common/report_stream.h"

#include <iostream>

namespace marl {

namespace {

// A stream without a buffer: every write fails quietly.
std::ostream &
nullStream()
{
    static std::ostream null( nullptr );
    return null;
}

std::ostream * g_report_stream = &std::cout;

}  // namespace

std::ostream &
reportStream()
{
    return g_report_stream ? *g_report_stream : nullStream();
}

void
setReportStream( std::ostream * os )
{
    g_report_stream = os;
}

}  // namespace marl
