// batch_report: merges the result files of a batch of matches (written by
// match_report --result) into an aggregate in JSON and CSV and a report page.

#include "app/report/batch_page.h"
#include "app/report/coach_replay.h"
#include "app/report/match_result.h"

#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char * const PROGRAM = "batch_report";

int
fail( const std::string & why )
{
    std::cerr << PROGRAM << ": " << why << std::endl;
    return EXIT_FAILURE;
}

template < typename Writer >
bool
writeFile( const std::string & path,
           Writer writer )
{
    std::ofstream out( path, std::ios::binary );
    writer( out );
    out.close();
    if ( ! out ) fail( "cannot write " + path );
    return static_cast< bool >( out );
}

}  // namespace

int
main( int argc,
      char ** argv )
{
    using namespace marl::report;
    bool help = false;
    std::string out_dir = ".";
    marl::ParamMap map( "Options" );
    map.add()
        ( "help", "", marl::BoolSwitch( &help ), "print help message." )
        ( "out", "", &out_dir, "folder that gets aggregate.json, aggregate.csv and report.html." );
    marl::CmdLineParser parser( argc, argv );
    parser.parse( map );
    if ( help )
    {
        std::cout << "Usage: " << PROGRAM << " [options] RESULT...\n"
                  << "Merges the result files of matches into an aggregate and a batch report page.\n";
        map.printHelp( std::cout );
        return EXIT_SUCCESS;
    }
    if ( parser.positionalArgs().empty() || parser.args().size() != parser.positionalArgs().size() )
    {
        std::cerr << PROGRAM << ": give result files and known options (see --help); not understood: ";
        parser.print( std::cerr );
        std::cerr << std::endl;
        return EXIT_FAILURE;
    }

    std::vector< MatchResult > matches;
    for ( const std::string & path : parser.positionalArgs() )
    {
        const std::optional< std::string > text = readInputFile( path );
        if ( ! text ) return fail( "cannot read " + path );
        std::istringstream in( *text );
        const std::optional< MatchResult > result = readResult( in );
        if ( ! result ) return fail( path + ": not a match result file" );
        matches.push_back( *result );
    }

    const std::string json = out_dir + "/aggregate.json";
    const std::string csv = out_dir + "/aggregate.csv";
    const std::string html = out_dir + "/report.html";
    if ( ! writeFile( json, [&]( std::ostream & out ) { writeAggregateJson( out, matches ); } )
         || ! writeFile( csv, [&]( std::ostream & out ) { writeAggregateCsv( out, matches ); } )
         || ! writeFile( html, [&]( std::ostream & out ) { writeBatchPage( out, matches ); } ) )
    {
        return EXIT_FAILURE;
    }
    std::cout << PROGRAM << ": wrote " << json << ", " << csv << " and " << html << std::endl;
    return EXIT_SUCCESS;
}
