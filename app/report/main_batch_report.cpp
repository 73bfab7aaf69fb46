// batch_report: merges the result files of a batch of matches (written by
// match_report --result) into an aggregate in JSON and CSV and a report page.

#include "app/report/batch_page.h"
#include "app/report/report_files.h"
#include "app/report/match_result.h"

#include "marl/compression/gzip_file.h"
#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <cstdlib>
#include <filesystem>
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

// The address of the report page beside a result file (report.html in its
// folder) relative to the batch's folder; empty when there is none.
std::string
reportLink( const std::string & result_path, const std::string & out_dir )
{
    namespace fs = std::filesystem;
    const fs::path page = fs::path( result_path ).parent_path() / "report.html";
    std::error_code error;
    if ( !fs::is_regular_file( page, error ) ) return "";
    const fs::path relative = fs::relative( page, out_dir, error );
    return error ? fs::absolute( page, error ).generic_string() : relative.generic_string();
}

}  // namespace

int
main( int argc, char ** argv )
{
    using namespace marl::report;
    bool help = false;
    bool allow_missing = false;
    std::string out_dir = ".";
    marl::ParamMap map( "Options" );
    map.add()( "help", "", marl::BoolSwitch( &help ), "print help message." )(
        "out", "", &out_dir, "folder that gets aggregate.json, aggregate.csv and report.html." )(
        "allow_missing", "", marl::BoolSwitch( &allow_missing ),
        "leave out, naming them, the result files that do not exist (the matches that failed)." );
    marl::CmdLineParser parser( argc, argv );
    parser.parse( map );
    if ( help )
    {
        std::cout << "Usage: " << PROGRAM << " [options] RESULT...\n"
                  << "Merges the result files of matches into an aggregate and a batch report page.\n";
        map.printHelp( std::cout );
        return EXIT_SUCCESS;
    }
    if ( parser.positionalArgs().empty() && parser.args().empty() )
    {
        return fail( std::string( "no result file given; usage: " ) + PROGRAM + " [options] RESULT... (see --help)" );
    }
    if ( parser.args().size() != parser.positionalArgs().size() )
    {
        return fail( "not understood: " + parser.problems( true ).front() + " (see --help)" );
    }

    std::vector< MatchResult > matches;
    std::vector< std::string > report_links;
    for ( const std::string & path : parser.positionalArgs() )
    {
        std::error_code error;
        if ( allow_missing && !std::filesystem::exists( path, error ) )
        {
            std::cerr << PROGRAM << ": no result file " << path << " (its match failed?); left out" << std::endl;
            continue;
        }
        const std::optional< std::string > text = marl::readGzipOrPlainFile( path );
        if ( !text ) return fail( "cannot read " + path );
        std::istringstream in( *text );
        const std::optional< MatchResult > result = readResult( in );
        if ( !result ) return fail( path + ": not a match result file" );
        matches.push_back( *result );
        report_links.push_back( reportLink( path, out_dir ) );
    }
    if ( matches.empty() ) return fail( "none of the result files exists" );

    const std::string json = out_dir + "/aggregate.json";
    const std::string csv = out_dir + "/aggregate.csv";
    const std::string html = out_dir + "/report.html";
    std::ostringstream json_text;
    std::ostringstream csv_text;
    std::ostringstream html_text;
    writeAggregateJson( json_text, matches );
    writeAggregateCsv( csv_text, matches );
    writeBatchPage( html_text, matches, report_links );
    for ( const auto & file : { std::make_pair( json, json_text.str() ), std::make_pair( csv, csv_text.str() ),
                                std::make_pair( html, html_text.str() ) } )
    {
        if ( !marl::writeWholeFile( file.first, file.second ) ) return fail( "cannot write " + file.first );
    }
    std::cout << PROGRAM << ": wrote " << json << ", " << csv << " and " << html << std::endl;
    return EXIT_SUCCESS;
}
