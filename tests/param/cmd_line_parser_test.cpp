/*
 * Checks how a command line becomes tokens, how registries of options take tokens from it, and how
 * the leftovers are explained to the user. The parser built from argv splits "--name=value"
 * tokens, while the one built from a list keeps its tokens as they are. Each parse() stores the
 * values its ParamMap knows and removes those tokens, so several maps can be applied in turn to
 * the same parser. What remains is available as raw tokens, as positional arguments and as problem
 * lines, and parse() itself prints nothing.
 */
#include "marl/param/cmd_line_parser.h"

#include "marl/param/param_map.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marl::BoolSwitch;
using marl::CmdLineParser;
using marl::NegateSwitch;
using marl::ParamMap;
using Tokens = std::list< std::string >;

// Builds a parser as main() would, with a program name in front that must not show up among the
// tokens. The pointers borrow the strings of args, which outlive the constructor call.
CmdLineParser
fromArgv( const std::vector< std::string > & args )
{
    std::vector< const char * > argv = { "sample_coach" };
    for ( const std::string & a : args )
    {
        argv.push_back( a.c_str() );
    }
    return CmdLineParser( static_cast< int >( argv.size() ), argv.data() );
}

// The arguments exclude the program name, which fromArgv() adds.
struct SplitCase {
    std::vector< std::string > args;
    Tokens tokens;
};

TEST( CmdLineParserSplitTest, SplitsOptionArgumentsAtTheirFirstEqualSign )
{
    // Only tokens that begin with a dash are split, so "a=b" and "==" stay whole. The first equal
    // sign counts: "--a=b=c" gives "--a" and "b=c", and "-==" gives "-" and "=". A token stays
    // whole if nothing follows the sign, as in "--x=", or if a quote comes before it, as in
    // "--'n=v'". A lone "=" is dropped, which lets "--port = 6002" work with spaces.
    const SplitCase cases[] = {
        { {}, {} },
        { { "--team_name", "VELDOR_base" }, { "--team_name", "VELDOR_base" } },
        { { "--team_name=VELDOR_base" }, { "--team_name", "VELDOR_base" } },
        { { "--port=6002" }, { "--port", "6002" } },
        { { "-p=6002" }, { "-p", "6002" } },
        { { "=" }, {} },
        { { "--port", "=", "6002" }, { "--port", "6002" } },
        { { "a=b" }, { "a=b" } },
        { { "--x=" }, { "--x=" } },
        { { "--a=b=c" }, { "--a", "b=c" } },
        { { "--name='a=b'" }, { "--name", "'a=b'" } },
        { { "--'n=v'" }, { "--'n=v'" } },
        { { "--\"n=v\"" }, { "--\"n=v\"" } },
        { { "-==" }, { "-", "=" } },
        { { "--debug=off" }, { "--debug", "off" } },
        { { "" }, { "" } },
        { { "==" }, { "==" } },
    };

    for ( const SplitCase & c : cases )
    {
        const CmdLineParser parser = fromArgv( c.args );
        EXPECT_EQ( parser.args(), c.tokens ) << "first argument: " << ( c.args.empty() ? "(none)" : c.args.front() );
        // Before parse() there are no positional arguments, even for a token such as "a=b".
        EXPECT_TRUE( parser.positionalArgs().empty() );
    }
}

TEST( CmdLineParserSplitTest, ListConstructorKeepsTokensUnsplit )
{
    // The same "--port=6002" and "=" that the argv constructor would split or drop must come
    // through untouched here.
    const Tokens tokens = { "--port=6002", "=", "a" };
    const CmdLineParser parser( tokens );
    EXPECT_EQ( parser.args(), tokens );
}

// A small registry with every kind of option, and the values it starts with.
struct Options {
    std::string team_name = "VELDOR_base";
    int port = 6002;
    double version = 13.0;
    bool use_eye = true;
    bool debug = false;
    bool quiet = true;  // cleared by --noisy
    ParamMap map{ "Test options" };

    // The map receives the addresses of this object's members, so a parse with it writes straight
    // into the object.
    Options()
    {
        // An empty second string means the option has no short name. The switches take no value:
        // naming debug sets its variable to true, and naming noisy sets quiet to false. A plain
        // bool such as use_eye needs a value after it.
        map.add()( "team_name", "t", &team_name )( "port", "p", &port )( "version", "v", &version )(
            "use_eye", "", &use_eye )( "debug", "d", BoolSwitch( &debug ) )( "noisy", "", NegateSwitch( &quiet ) );
    }
};

// The rows of the table fill these fields by position, so a change of order here must be made in
// each row too.
struct ParseCase {
    Tokens tokens;
    // values expected after the parse
    std::string team_name;
    int port;
    double version;
    bool use_eye;
    bool debug;
    bool quiet;
    // tokens left, positional arguments, and the problem lines
    Tokens left;
    // Positional arguments are leftover tokens that do not look like options. The value after an
    // unknown option is among them, but the problem line of that option already mentions it.
    std::vector< std::string > positional;
    std::vector< std::string > problems;
};

TEST( CmdLineParserParseTest, StoresValuesAndLeavesWhatTheRegistryDoesNotKnow )
{
    const std::string T = "VELDOR_base";
    // An option that needs a value takes the next token even if it starts with a dash: "--port -1"
    // stores -1, and "--team_name --port" stores "--port" as the name. A switch leaves the next
    // token alone, so "--debug off" turns debug on and "off" remains. If a value cannot be
    // converted, as in "--port 12x", the option and the value both stay and the variable keeps its
    // default. Short names need one dash, which makes "--t" unknown.
    const ParseCase cases[] = {
        { {}, T, 6002, 13, true, false, true, {}, {}, {} },
        { { "--team_name", "abc" }, "abc", 6002, 13, true, false, true, {}, {}, {} },
        { { "-t", "abc", "-p", "6000" }, "abc", 6000, 13, true, false, true, {}, {}, {} },
        { { "--t", "abc" }, T, 6002, 13, true, false, true, { "--t", "abc" }, { "abc" }, { "unknown option --t abc" } },
        { { "--port", "-1" }, T, -1, 13, true, false, true, {}, {}, {} },
        { { "--version", "13.5", "--use_eye", "off" }, T, 6002, 13.5, false, false, true, {}, {}, {} },
        { { "--debug", "off" },
          T,
          6002,
          13,
          true,
          true,
          true,
          { "off" },
          { "off" },
          { "unexpected argument \"off\"" } },
        { { "-d", "--noisy" }, T, 6002, 13, true, true, false, {}, {}, {} },
        { { "--port", "1", "--port", "2" }, T, 2, 13, true, false, true, {}, {}, {} },
        { { "a=b", "--foo", "1", "-" },
          T,
          6002,
          13,
          true,
          false,
          true,
          { "a=b", "--foo", "1", "-" },
          { "a=b", "1", "-" },
          { "unexpected argument \"a=b\"", "unknown option --foo 1", "unexpected argument \"-\"" } },
        { { "--team_name", "" }, "", 6002, 13, true, false, true, {}, {}, {} },
        { { "--team_name", "--port" }, "--port", 6002, 13, true, false, true, {}, {}, {} },
        { { "--port" }, T, 6002, 13, true, false, true, { "--port" }, {}, { "option --port has no value" } },
        { { "-p" }, T, 6002, 13, true, false, true, { "-p" }, {}, { "option -p has no value" } },
        { { "--port", "12x" },
          T,
          6002,
          13,
          true,
          false,
          true,
          { "--port", "12x" },
          { "12x" },
          { "option --port cannot take the value \"12x\"" } },
        // a refused value token is examined as a token of its own
        { { "-p", "--debug" },
          T,
          6002,
          13,
          true,
          true,
          true,
          { "-p" },
          {},
          { "option -p cannot take the value \"--debug\"" } },
        { { "--use_eye", "Yes" },
          T,
          6002,
          13,
          true,
          false,
          true,
          { "--use_eye", "Yes" },
          { "Yes" },
          { "option --use_eye cannot take the value \"Yes\"" } },
        { { "--", "x" }, T, 6002, 13, true, false, true, { "--", "x" }, { "x" }, { "unknown option -- x" } },
    };

    for ( const ParseCase & c : cases )
    {
        const std::string label = c.tokens.empty() ? "(none)" : c.tokens.front() + " ...";
        // New options for each case, so an unchanged field can be compared with its default.
        Options o;
        CmdLineParser parser( c.tokens );

        testing::internal::CaptureStderr();
        const bool all_consumed = parser.parse( o.map );
        const std::string error = testing::internal::GetCapturedStderr();

        EXPECT_EQ( o.team_name, c.team_name ) << label;
        EXPECT_EQ( o.port, c.port ) << label;
        EXPECT_DOUBLE_EQ( o.version, c.version ) << label;
        EXPECT_EQ( o.use_eye, c.use_eye ) << label;
        EXPECT_EQ( o.debug, c.debug ) << label;
        EXPECT_EQ( o.quiet, c.quiet ) << label;
        EXPECT_EQ( parser.args(), c.left ) << label;
        EXPECT_EQ( parser.positionalArgs(), c.positional ) << label;
        // The result is true exactly when no token is left, so false may mean a mistake or simply
        // tokens meant for another map.
        EXPECT_EQ( all_consumed, c.left.empty() ) << label;
        // nothing written: problems() gives the program its one line per mistake
        EXPECT_EQ( error, "" ) << label;
        EXPECT_EQ( parser.problems(), c.problems ) << label;
    }
}

// Each map removes only what it knows, so the tokens for the next one must survive in their order.
TEST( CmdLineParserParseTest, RegistriesAppliedInTurnEachTakeTheirOwnTokens )
{
    bool help = false;
    std::string config_file;
    ParamMap system( "System options" );
    system.add()( "help", "", BoolSwitch( &help ), "print help message." )( "coach-config", "", &config_file,
                                                                            "specifies coach config file." );

    Options o;
    // A map without options, which must leave the remaining tokens as they are.
    ParamMap own( "Sample options" );

    CmdLineParser parser(
        Tokens{ "--port", "6003", "--coach-config", "c.conf", "--help", "--foo", "1", "pos", "--port=6004" } );
    // This map takes "--coach-config c.conf" and "--help". The result is false because the port
    // and the rest are still waiting.
    EXPECT_FALSE( parser.parse( system ) );
    EXPECT_TRUE( help );
    EXPECT_EQ( config_file, "c.conf" );
    EXPECT_EQ( parser.count( "help" ), 1 );
    // The option was given, but no map applied so far knows it, so it is not counted until the
    // next parse.
    EXPECT_EQ( parser.count( "port" ), 0 );

    EXPECT_FALSE( parser.parse( o.map ) );
    // the last value given wins; the unsplit token "--port=6004" is no option of the map
    EXPECT_EQ( o.port, 6003 );
    // The count is 1, not 2: the list constructor did not split "--port=6004", so that token was
    // not recognised.
    EXPECT_EQ( parser.count( "port" ), 1 );

    EXPECT_FALSE( parser.parse( own ) );
    EXPECT_EQ( parser.args(), ( Tokens{ "--foo", "1", "pos", "--port=6004" } ) );
    // The token "--port=6004" is left over too, but its leading dash keeps it out of the
    // positional arguments.
    EXPECT_EQ( parser.positionalArgs(), ( std::vector< std::string >{ "1", "pos" } ) );

    std::ostringstream os;
    parser.print( os );
    // Each token is followed by a space, the last one included.
    EXPECT_EQ( os.str(), "--foo 1 pos --port=6004 " );
}

TEST( CmdLineParserParseTest, CountsOptionsGivenTwiceAndPositionalOnlyLinesAreNotOptions )
{
    Options o;
    // The argv constructor splits "--team_name=x" first, so both ways of giving the team name are
    // recognised and the later value y replaces x.
    CmdLineParser parser = fromArgv( { "--debug", "-d", "--team_name=x", "-t", "y", "rest" } );
    EXPECT_FALSE( parser.parse( o.map ) );
    // Long and short forms are added up under the long name, so "--debug" and "-d" give 2, while
    // asking for "d" gives 0.
    EXPECT_EQ( parser.count( "debug" ), 2 );
    EXPECT_EQ( parser.count( "team_name" ), 2 );
    EXPECT_EQ( parser.count( "d" ), 0 );
    EXPECT_EQ( o.team_name, "y" );
    // only positional arguments remain: the caller gives no warning
    EXPECT_EQ( parser.args().size(), parser.positionalArgs().size() );
}

TEST( CmdLineParserParseTest, PrintOfNothingLeftIsEmpty )
{
    Options o;
    CmdLineParser parser( Tokens{ "-p", "1" } );
    EXPECT_TRUE( parser.parse( o.map ) );
    std::ostringstream os;
    parser.print( os );
    EXPECT_EQ( os.str(), "" );
}

TEST( CmdLineParserProblemsTest, EachMistakeIsOneLineWithAHintOrTheRange )
{
    // Declared outside the loop because the map below holds its address for the whole test.
    int port = 6002;
    bool use_hetero = true;
    ParamMap map( "Coach options" );
    // The range makes "0" a refused value although it is a valid integer, and its bounds appear in
    // the problem line. Both bool options share one variable, since only their names matter for
    // the hints.
    map.add()( "port", "p", &port, "", marl::ParamRange{ 1, 65535 } )( "use_hetero", "",
                                                                       &use_hetero )( "use_freeform", "", &use_hetero );
    // A hint names the long option even if the user typed a single dash. In "--use_heteor" two
    // neighbouring letters are swapped, and in "-use_hetro" one is missing. A value that follows
    // the unknown option is quoted in the same line, so one mistake does not give two lines.
    const struct {
        Tokens tokens;
        std::vector< std::string > problems;
    } cases[] = {
        { { "--use_heteroo", "on" }, { "unknown option --use_heteroo on: did you mean --use_hetero?" } },
        { { "--use_heteor" }, { "unknown option --use_heteor: did you mean --use_hetero?" } },
        { { "-use_hetro" }, { "unknown option -use_hetro: did you mean --use_hetero?" } },
        // nothing near enough: no hint
        { { "--colour", "red" }, { "unknown option --colour red" } },
        { { "--pt", "1" }, { "unknown option --pt 1" } },
        { { "--port", "abc" }, { "option --port cannot take the value \"abc\" (range: 1 to 65535)" } },
        { { "--port", "0" }, { "option --port cannot take the value \"0\" (range: 1 to 65535)" } },
        { { "--port" }, { "option --port has no value" } },
        { { "--use_hetero", "maybe" }, { "option --use_hetero cannot take the value \"maybe\"" } },
        { { "--porrt", "1", "--use_freefrom", "on" },
          { "unknown option --porrt 1: did you mean --port?",
            "unknown option --use_freefrom on: did you mean --use_freeform?" } },
    };
    for ( const auto & c : cases )
    {
        // The map and its variables serve all cases, so the port is put back to its default before
        // each one.
        port = 6002;
        CmdLineParser parser( c.tokens );
        testing::internal::CaptureStderr();
        EXPECT_FALSE( parser.parse( map ) );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );  // the program writes the lines
        EXPECT_EQ( parser.problems(), c.problems ) << c.tokens.front();
        // A refused value must not reach the variable, not even in part.
        EXPECT_EQ( port, 6002 ) << c.tokens.front();
    }
}

TEST( CmdLineParserProblemsTest, AProgramThatTakesFileNamesHearsOnlyOfTheOptions )
{
    int port = 6002;
    ParamMap map( "Options" );
    map.add()( "port", "", &port );
    CmdLineParser parser( Tokens{ "a.txt", "--porrt", "1", "b.txt" } );
    EXPECT_FALSE( parser.parse( map ) );
    // Passing true leaves out the lines about unexpected arguments, for programs where a.txt and
    // b.txt are proper input. The "1" has no line of its own in either list because it is reported
    // with "--porrt".
    EXPECT_EQ( parser.problems( true ),
               std::vector< std::string >{ "unknown option --porrt 1: did you mean --port?" } );
    EXPECT_EQ( parser.problems(), ( std::vector< std::string >{ "unexpected argument \"a.txt\"",
                                                                "unknown option --porrt 1: did you mean --port?",
                                                                "unexpected argument \"b.txt\"" } ) );
}

TEST( CmdLineParserProblemsTest, NearestNameNeedsTwoSlipsAtMostAndLessThanHalfTheName )
{
    // The names share prefixes and have different lengths, so the limit of two slips and the limit
    // of half the length are tested apart.
    const std::vector< std::string > names = { "use_hetero", "use_eye", "host", "port" };
    EXPECT_EQ( marl::nearestName( "use_heteroo", names ), "use_hetero" );
    // A swap of two neighbours must count as one slip. For "hots" two slips would already be half
    // of its four letters, and no name would be found.
    EXPECT_EQ( marl::nearestName( "use_eey", names ), "use_eye" );
    EXPECT_EQ( marl::nearestName( "hots", names ), "host" );    // one swap of two of four letters
    EXPECT_EQ( marl::nearestName( "pt", names ), "" );          // two of two letters
    // Five letters differ from "use_hetero", so the shared beginning "use_h" does not help.
    EXPECT_EQ( marl::nearestName( "use_hxxxxx", names ), "" );  // too far
}

}  // namespace
