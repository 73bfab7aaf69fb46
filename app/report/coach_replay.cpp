#include "app/report/coach_replay.h"

#include <zlib.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char ** environ;

namespace marl {
namespace report {

std::optional< std::string >
readInputFile( const std::string & path )
{
    // gzread passes a file that is not gzip through unchanged
    gzFile in = gzopen( path.c_str(), "rb" );
    if ( !in ) return std::nullopt;
    std::string text;
    char buf[1 << 16];
    int n = 0;
    while ( ( n = gzread( in, buf, sizeof( buf ) ) ) > 0 )
    {
        text.append( buf, static_cast< std::size_t >( n ) );
    }
    const bool whole = ( n == 0 );
    if ( gzclose( in ) != Z_OK || !whole ) return std::nullopt;
    return text;
}

bool
writeOutputFile( const std::string & path, const std::string & text )
{
    std::ofstream out( path, std::ios::binary );
    out << text;
    out.close();
    return static_cast< bool >( out );
}

std::string
teamOfRecording( const std::string & path )
{
    std::string name = std::filesystem::path( path ).filename().string();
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

namespace {

// A temporary folder, removed with what it holds when the object goes.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = ( std::filesystem::temp_directory_path() / "match_report.XXXXXX" ).string();
        if ( ::mkdtemp( pattern.data() ) ) M_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if ( !M_path.empty() ) std::filesystem::remove_all( M_path, ignored );
    }
    ScratchFolder( const ScratchFolder & ) = delete;
    ScratchFolder & operator=( const ScratchFolder & ) = delete;

    // empty when the folder could not be made
    const std::string & path() const { return M_path; }

private:
    std::string M_path;
};

// Runs program with args, its standard output and error into files, and
// waits for its end. Returns its exit status; -1 when it did not exit.
int
runProgram( const std::string & program, const std::vector< std::string > & args, const std::string & out_path,
            const std::string & err_path )
{
    std::vector< char * > argv;
    argv.push_back( const_cast< char * >( program.c_str() ) );
    for ( const std::string & a : args ) argv.push_back( const_cast< char * >( a.c_str() ) );
    argv.push_back( nullptr );

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init( &actions );
    posix_spawn_file_actions_addopen( &actions, 0, "/dev/null", O_RDONLY, 0 );
    posix_spawn_file_actions_addopen( &actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
    posix_spawn_file_actions_addopen( &actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
    pid_t pid = -1;
    const int spawned = posix_spawn( &pid, program.c_str(), &actions, nullptr, argv.data(), environ );
    posix_spawn_file_actions_destroy( &actions );
    if ( spawned != 0 ) return -1;
    int status = 0;
    while ( ::waitpid( pid, &status, 0 ) < 0 )
    {
        if ( errno != EINTR ) return -1;
    }
    return WIFEXITED( status ) ? WEXITSTATUS( status ) : -1;
}

std::string
fileText( const std::string & path )
{
    std::ifstream in( path );
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional< CoachReplay >
replayThroughCoach( const std::string & log, const std::string & team, const std::string & program,
                    std::string & error )
{
    ScratchFolder folder;
    if ( folder.path().empty() )
    {
        error = "cannot make a temporary folder for the replay";
        return std::nullopt;
    }
    const std::string log_path = folder.path() + "/" + team + "-coach.ocl";
    {
        std::ofstream out( log_path, std::ios::binary );
        out << log;
        if ( !out )
        {
            error = "cannot write " + log_path;
            return std::nullopt;
        }
    }
    const std::string out_path = folder.path() + "/coach.out";
    const std::string err_path = folder.path() + "/coach.err";
    const int status = runProgram(
        program,
        { "--offline_client_mode", "--log_dir", folder.path(), "--team_name", team, "--debug", "--debug_world" },
        out_path, err_path );
    if ( status != 0 )
    {
        error = "the replay through " + program + " failed (status " + std::to_string( status )
                + "): " + fileText( err_path );
        return std::nullopt;
    }
    return CoachReplay{ fileText( out_path ), fileText( folder.path() + "/" + team + "-coach.log" ) };
}

std::string
coachBesideThisProgram()
{
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink( "/proc/self/exe", ignored );
    return ( self.parent_path() / "sample_coach" ).string();
}

}  // namespace report
}  // namespace marl
