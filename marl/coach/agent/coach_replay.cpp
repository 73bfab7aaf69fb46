/*
 * Replays a recording by staging it in a scratch folder under the name the offline client looks
 * for, then running a fresh coach over it. A ReplayRecorder added to that coach appends each event
 * it hears to a ReplayRecords, which is returned only if every stage succeeds. Records gathered
 * before a failure are dropped, and error is written on failure alone.
 */
#include "marl/coach/agent/coach_replay.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/client/basic_client.h"
#include "marl/compression/gzip_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace marl {

void
ReplayRecorder::onPlayModeChanged( const GameMode & mode )
{
    M_records.play_modes.push_back( mode );
}

void
ReplayRecorder::onOpponentTypeDetermined( const int unum, const int type, const double lost_type_risk,
                                          const GameTime & time )
{
    // The braces fill the record by position; unum and type are both int, so swapping them would
    // still compile.
    M_records.determinations.push_back( { time, unum, type, lost_type_risk } );
}

void
ReplayRecorder::onStaminaEstimated( const int unum, const StaminaModel::Estimate & estimate, const GameTime & time )
{
    M_records.stamina.push_back( { time, unum, estimate } );
}

void
ReplayRecorder::onFreeformSaid( const std::string & text, const GameTime & time )
{
    M_records.freeforms.push_back( { time, text } );
}

namespace {

// A temporary folder, removed with what it holds when the object goes.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code error;
        // mkdtemp overwrites the six X in place, so it needs a writable string, and pattern then
        // holds the real folder name.
        std::string pattern = ( std::filesystem::temp_directory_path( error ) / "marl_replay.XXXXXX" ).string();
        if ( !error && ::mkdtemp( pattern.data() ) ) M_path = pattern;
    }
    ~ScratchFolder()
    {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        if ( !M_path.empty() ) std::filesystem::remove_all( M_path, ignored );
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchFolder( const ScratchFolder & ) = delete;
    ScratchFolder & operator=( const ScratchFolder & ) = delete;

    // empty when the folder could not be made
    const std::string & path() const { return M_path; }

private:
    std::string M_path;
};

}  // namespace

std::optional< ReplayRecords >
replayRecording( const std::string & path, const std::string & team_name, const CoachFactory & make_coach,
                 const std::vector< std::string > & options, std::string & error )
{
    const std::optional< std::string > log = readGzipOrPlainFile( path );
    if ( !log )
    {
        error = "cannot read " + path;
        return std::nullopt;
    }
    // Declared before the coach and the client, so the folder is removed only after both are gone.
    ScratchFolder folder;
    if ( folder.path().empty() )
    {
        error = "cannot make a temporary folder for the replay";
        return std::nullopt;
    }
    // the offline client reads the recording where --log_dir and --team_name name it
    const std::string log_path = folder.path() + "/" + team_name + "-coach.ocl";
    if ( !writeWholeFile( log_path, *log ) )
    {
        error = "cannot write " + log_path;
        return std::nullopt;
    }

    // Must be declared before coach, which owns the recorder that refers to it.
    ReplayRecords records;
    const std::unique_ptr< CoachAgent > coach = make_coach();
    coach->addAbility( std::make_unique< ReplayRecorder >( records ) );
    std::vector< std::string > words = { "replay",      "--offline_client_mode", "--log_dir",
                                         folder.path(), "--team_name",           team_name };
    words.insert( words.end(), options.begin(), options.end() );
    // Points into the strings of words, which must not change from here on. With the options
    // "--use_hetero" and "off", argv holds 8 entries, the first standing for the program name.
    std::vector< const char * > argv;
    for ( const std::string & word : words ) argv.push_back( word.c_str() );

    BasicClient client;
    if ( !coach->init( &client, static_cast< int >( argv.size() ), argv.data() ) )
    {
        error = "the coach did not take the replay's options";
        return std::nullopt;
    }
    client.run( coach.get() );
    if ( coach->exitStatus() != EXIT_SUCCESS )
    {
        error = "the replay of " + path + " did not end well";
        return std::nullopt;
    }
    return records;
}

}  // namespace marl
