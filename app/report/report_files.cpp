/*
 * Takes the team's name from a file name by cutting known endings off its tail.
 */
#include "app/report/report_files.h"

#include <filesystem>

namespace marl {
namespace report {

std::string
teamOfRecording( const std::string & path )
{
    std::string name = std::filesystem::path( path ).filename().string();
    // The order matters: .gz is optional and outermost, so TEAM-coach.ocl.gz first becomes
    // TEAM-coach.ocl and then TEAM.
    for ( const std::string suffix : { ".gz", "-coach.ocl" } )
    {
        if ( name.size() > suffix.size() && name.compare( name.size() - suffix.size(), suffix.size(), suffix ) == 0 )
        {
            name.erase( name.size() - suffix.size() );
        }
        else if ( suffix != ".gz" )
        {
            return std::string();
        }
    }
    return name;
}

}  // namespace report
}  // namespace marl
