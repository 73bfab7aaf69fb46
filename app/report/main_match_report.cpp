// match_report: the report page of one match, from the coach's recording
// (offline client log, gzip or plain) replayed through the sample coach in
// this process, and, when given, the true type changes, what the players
// heard and what their bodies sensed of their stamina.

#include "app/report/match_page.h"
#include "app/report/match_record.h"
#include "app/report/match_result.h"
#include "app/report/report_files.h"
#include "app/report/stamina_record.h"
#include "app/sample_coach.h"

#include "marl/coach/agent/coach_replay.h"
#include "marl/compression/gzip_file.h"
#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

const char * const PROGRAM = "match_report";

struct Options {
    std::string recording;
    std::string truth;
    std::string heard;
    std::string stamina;
    std::string html = "report.html";
    std::string result;
    std::string name;
    std::string team;
};

int
fail( const std::string & why )
{
    std::cerr << PROGRAM << ": " << why << std::endl;
    return EXIT_FAILURE;
}

// Reads the options; false with the exit status set when the program should
// end (help asked, or an error already printed).
bool
parseOptions( int argc, char ** argv, Options & options, int & exit_status )
{
    bool help = false;
    marl::ParamMap map( "Options" );
    map.add()( "help", "", marl::BoolSwitch( &help ), "print help message." )(
        "truth", "", &options.truth,
        "type changes: CYCLE UNUM TYPE (the opponents') or CYCLE SIDE UNUM TYPE (both sides)." )(
        "heard", "", &options.heard,
        "freeform messages the players heard: CYCLE TEXT, or CYCLE SIDE TEXT (both sides)." )(
        "stamina", "", &options.stamina,
        "the own players' sensed stamina: CYCLE UNUM STAMINA EFFORT CAPACITY (our side's players), or "
        "CYCLE SIDE UNUM STAMINA EFFORT CAPACITY (both sides); plain or gzip." )( "html", "", &options.html,
                                                                                  "the page to write." )(
        "result", "", &options.result, "also write the match's figures to this file (for batch_report)." )(
        "name", "", &options.name, "the match's name (default: the recording's folder)." )(
        "team_name", "", &options.team, "the coach's team (default: from the name TEAM-coach.ocl[.gz])." );
    marl::CmdLineParser parser( argc, argv );
    parser.parse( map );
    exit_status = EXIT_FAILURE;
    if ( help )
    {
        std::cout << "Usage: " << PROGRAM << " [options] RECORDING\n"
                  << "Writes the report page of the match the coach's recording TEAM-coach.ocl[.gz] holds.\n";
        map.printHelp( std::cout );
        exit_status = EXIT_SUCCESS;
        return false;
    }
    if ( parser.args().empty() )
    {
        fail( std::string( "no recording given; usage: " ) + PROGRAM + " [options] RECORDING (see --help)" );
        return false;
    }
    if ( parser.args().size() != 1 || parser.positionalArgs().size() != 1 )
    {
        // an option token left over is the first mistake to name; otherwise several recordings were given
        const bool option_left = parser.args().size() != parser.positionalArgs().size();
        fail( ( option_left ? "not understood: " + parser.problems( true ).front()
                            : "give one recording, not " + std::to_string( parser.positionalArgs().size() ) )
              + " (see --help)" );
        return false;
    }
    options.recording = parser.positionalArgs().front();
    std::error_code error;
    if ( !std::filesystem::exists( options.recording, error ) )
    {
        fail( options.recording + ": no such file" );
        return false;
    }
    if ( options.team.empty() ) options.team = marl::report::teamOfRecording( options.recording );
    if ( options.team.empty() )
    {
        fail( options.recording + ": not named TEAM-coach.ocl[.gz]; give --team_name" );
        return false;
    }
    if ( options.name.empty() )
    {
        options.name = std::filesystem::absolute( options.recording ).parent_path().filename().string();
    }
    return true;
}

// Reads an optional input through reader; false (the error printed) when the
// file is named but cannot be read or is not of its form.
template < typename T, typename Reader >
bool
readOptional( const std::string & path, const char * form, Reader reader, std::optional< T > & value )
{
    if ( path.empty() ) return true;
    const std::optional< std::string > text = marl::readGzipOrPlainFile( path );
    if ( !text )
    {
        fail( "cannot read " + path );
        return false;
    }
    std::istringstream in( *text );
    value = reader( in );
    if ( !value )
    {
        fail( path + ": a line is not of the form " + form );
        return false;
    }
    return true;
}

}  // namespace

int
main( int argc, char ** argv )
{
    using namespace marl::report;
    Options options;
    int exit_status = EXIT_FAILURE;
    if ( !parseOptions( argc, argv, options, exit_status ) ) return exit_status;

    const std::optional< std::string > log = marl::readGzipOrPlainFile( options.recording );
    if ( !log ) return fail( "cannot read " + options.recording );
    std::istringstream log_in( *log );
    MatchPage page;
    page.recording = readRecording( log_in );
    if ( page.recording.our_side == '?' )
    {
        return fail( options.recording + ": not a coach's offline client log (no init reply)" );
    }
    const char side = page.recording.our_side;

    std::optional< std::vector< TrueChange > > truth;
    std::optional< std::vector< HeardTable > > heard;
    std::optional< std::vector< StaminaTruth > > stamina;
    if ( !readOptional(
             options.truth, "CYCLE UNUM TYPE or CYCLE SIDE UNUM TYPE",
             [side]( std::istream & in ) { return readTruth( in, side ); }, truth )
         || !readOptional(
             options.heard, "CYCLE TEXT or CYCLE SIDE TEXT",
             [side]( std::istream & in ) { return readHeard( in, side ); }, heard )
         || !readOptional(
             options.stamina, "CYCLE UNUM STAMINA EFFORT CAPACITY or CYCLE SIDE UNUM STAMINA EFFORT CAPACITY",
             [side]( std::istream & in ) { return readStaminaTruth( in, side ); }, stamina ) )
    {
        return EXIT_FAILURE;
    }

    // The page holds what the coach determined: its report lines would only crowd the output, and
    // its warnings (a replay's freeform messages go unanswered) are said only when the replay fails.
    std::ostringstream coach_warnings;
    std::streambuf * const err = std::cerr.rdbuf( coach_warnings.rdbuf() );
    const marl::CoachFactory quiet_coach = [&coach_warnings]() {
        std::unique_ptr< SampleCoach > coach = std::make_unique< SampleCoach >( std::cout, coach_warnings );
        coach->setReportStream( nullptr );
        return coach;
    };
    std::string error;
    const std::optional< marl::ReplayRecords > replay =
        marl::replayRecording( options.recording, options.team, quiet_coach, {}, error );
    std::cerr.rdbuf( err );
    if ( !replay )
    {
        std::cerr << coach_warnings.str();
        return fail( options.recording + ": " + error );
    }

    page.name = options.name;
    page.team = options.team;
    page.has_truth = truth.has_value();
    page.has_heard = heard.has_value();
    page.has_stamina_truth = stamina.has_value();
    page.stamina = trackStamina( replay->stamina, stamina.value_or( std::vector< StaminaTruth >() ) );
    page.changes =
        followChanges( page.recording, truth, replay->determinations, heard.value_or( std::vector< HeardTable >() ) );
    page.result = summarise( page.name, page.recording, page.changes, page.has_truth );
    page.inputs = { options.recording };
    if ( page.has_truth ) page.inputs.push_back( options.truth );
    if ( page.has_heard ) page.inputs.push_back( options.heard );
    if ( page.has_stamina_truth ) page.inputs.push_back( options.stamina );

    std::ostringstream html;
    writeMatchPage( html, page );
    if ( !marl::writeWholeFile( options.html, html.str() ) ) return fail( "cannot write " + options.html );
    if ( !options.result.empty() )
    {
        std::ostringstream result;
        writeResult( result, page.result );
        if ( !marl::writeWholeFile( options.result, result.str() ) ) return fail( "cannot write " + options.result );
    }
    std::cout << PROGRAM << ": wrote " << options.html << std::endl;
    return EXIT_SUCCESS;
}
