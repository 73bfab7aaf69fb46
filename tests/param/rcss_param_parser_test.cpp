/*
 * Checks how a parameter message is split into name and value pairs, how the pairs reach variables
 * through a ParamMap, and how a map is written back as a message. The splitting happens in the
 * parser's constructor, which also prints the split errors, while parse() only carries the
 * finished pairs into the map and reports those it refuses. The place where standard error is
 * captured, around the construction or around parse(), therefore decides which kind of error a
 * test sees.
 */
#include "marl/param/rcss_param_parser.h"

#include "marl/param/param_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace marl {
namespace {

using Pairs = std::vector< std::pair< std::string, std::string > >;

// No pairs can mean two things, and error tells them apart: "(p)" is accepted and holds nothing,
// while a refused message leaves nothing and prints a line.
struct SplitCase {
    const char * msg;
    Pairs pairs;
    const char * error;  // the whole line on standard error, "" for none
};

class RCSSParamParserSplitTest : public ::testing::TestWithParam< SplitCase > {};

TEST_P( RCSSParamParserSplitTest, SplitsOrRefusesTheWholeMessage )
{
    const SplitCase & c = GetParam();
    testing::internal::CaptureStderr();
    const RCSSParamParser parser( c.msg );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), c.error );
    EXPECT_EQ( parser.strPairs(), c.pairs );
}

INSTANTIATE_TEST_SUITE_P(
    Messages, RCSSParamParserSplitTest,
    ::testing::Values(
        SplitCase{ "(server_param (goal_width 14.02)(team_l_start \"\")(log_date_format \"%Y-\"))",
                   { { "goal_width", "14.02" }, { "team_l_start", "" }, { "log_date_format", "%Y-" } },
                   "" },
        // a single-quoted value loses its quotes and its escapes
        SplitCase{ "(server_param (team_l_start 'A\\'s'))", { { "team_l_start", "A's" } }, "" },
        // only the first space ends the name: the second belongs to the value
        SplitCase{ "(p (a  1))", { { "a", " 1" } }, "" },
        // an unquoted value runs to the first ')' and may hold spaces
        SplitCase{ "(p (a x y)(b 2))", { { "a", "x y" }, { "b", "2" } }, "" },
        // a double-quoted value runs to the next double quote, past any ')'
        SplitCase{ "(p (a \"x)y\")(b 2))", { { "a", "x)y" }, { "b", "2" } }, "" },
        // text between the space and an opening quote is not part of the value
        SplitCase{ "(p (a z\"q\"))", { { "a", "q" } }, "" },
        // blanks and line ends around pairs are skipped
        SplitCase{ "  (p\n (a 1) (b 2))\n", { { "a", "1" }, { "b", "2" } }, "" }, SplitCase{ "(p)", {}, "" },
        SplitCase{ "", {}, "***ERROR*** RCSSParamParser. Failed to parse parameter type name. \n" },
        SplitCase{ "(", {}, "***ERROR*** RCSSParamParser. Failed to parse parameter type name. (\n" },
        // a damaged pair discards the pairs before it too
        SplitCase{ "(server_param (goal_width 20)(half_time))",
                   {},
                   "***ERROR*** RCSSParamParser. Failed to parse parameter name. "
                   "(server_param (goal_width 20)(half_time))\n" },
        SplitCase{ "(p (a 1)(b 2",
                   {},
                   "***ERROR*** RCSSParamParser. Failed to parse parameter value for [b] in (p (a 1)(b 2\n" },
        SplitCase{
            "(p (a \"open))",
            {},
            "***ERROR*** RCSSParamParser. Failed to parse string parameter value for [a] in (p (a \"open))\n" } ) );

TEST( RCSSParamParserTest, NullMessageIsAnEmptyOne )
{
    testing::internal::CaptureStderr();
    const RCSSParamParser parser( nullptr );
    EXPECT_EQ( testing::internal::GetCapturedStderr(),
               "***ERROR*** RCSSParamParser. Failed to parse parameter type name. \n" );
    EXPECT_TRUE( parser.strPairs().empty() );
}

TEST( RCSSParamParserTest, KeepsTheTypeWordAndBoundsItToThirtyOneCharacters )
{
    EXPECT_EQ( RCSSParamParser( "(server_param (a 1))" ).paramName(), "server_param" );

    const std::string long_word( 40, 'w' );
    // The 9 characters beyond the limit are skipped up to the blank, so the pair behind the long
    // word is still found.
    const RCSSParamParser parser( ( "(" + long_word + " (a 1))" ).c_str() );
    EXPECT_EQ( parser.paramName(), long_word.substr( 0, 31 ) );
    EXPECT_EQ( parser.strPairs(), ( Pairs{ { "a", "1" } } ) );
}

TEST( RCSSParamParserTest, CleanStringRemovesOneLevelOfQuoting )
{
    // Quotes come off only as a matching pair: "a' and 'a stay as they are. A lone quote mark
    // counts as both ends of the text and gives an empty string.
    const std::pair< const char *, const char * > cases[] = {
        { "", "" },
        { "plain", "plain" },
        { "'a b'", "a b" },
        { "'A\\'s'", "A's" },
        { "\"say \\\"hi\\\"\"", "say \"hi\"" },
        { "'\\\"'", "\\\"" },  // inside single quotes only \' is unescaped
        { "\"'a'\"", "'a'" },  // one level only
        { "''", "" },
        { "'", "" },
        { "\"", "" },
        { "'a", "'a" },
        { "a'", "a'" },
        { "\"a'", "\"a'" },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( RCSSParamParser::cleanString( c.first ), c.second ) << c.first;
    }
}

// The map is given the addresses of the members beside it, so a Registry has to stay in place
// while its map is in use. count starts at 1, so a value kept from a discarded message would show.
struct Registry {
    int count = 1;
    double rate = 0.5;
    std::string name = "x";
    bool flag = false;
    ParamMap map{ "group" };

    Registry() { map.add()( "count", "c", &count )( "rate", "", &rate )( "name", "", &name )( "flag", "", &flag ); }
};

TEST( RCSSParamParserTest, StoresEveryAcceptedPairAndReportsTheRefusedOnes )
{
    Registry reg;
    RCSSParamParser parser( "(group (count 7)(c 8)(rate abc)(name \"a b\")(flag on)(rate 2.5)(count 9))" );

    testing::internal::CaptureStderr();
    // The result is true although two pairs are refused: a refused pair is reported and the
    // following ones are still stored, so rate ends as 2.5 after abc.
    EXPECT_TRUE( parser.parse( reg.map ) );
    const std::string err = testing::internal::GetCapturedStderr();

    // short names play no part; the last value of a repeated name wins
    EXPECT_EQ( reg.count, 9 );
    EXPECT_DOUBLE_EQ( reg.rate, 2.5 );
    EXPECT_EQ( reg.name, "a b" );
    EXPECT_TRUE( reg.flag );
    EXPECT_NE( err.find( "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                         "name=[c] value=[8]\n" ),
               std::string::npos )
        << err;
    EXPECT_NE( err.find( "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                         "name=[rate] value=[abc]\n" ),
               std::string::npos )
        << err;
}

TEST( RCSSParamParserTest, ParseIsFalseOnlyWithoutPairs )
{
    Registry reg;
    RCSSParamParser empty( "(group)" );
    EXPECT_FALSE( empty.parse( reg.map ) );

    // The split error is printed here, before the capture starts, so the text captured around
    // parse() is empty. The good pair (count 3) was discarded with the damaged one, and count
    // keeps its 1.
    RCSSParamParser damaged( "(group (count 3)(rate))" );
    testing::internal::CaptureStderr();
    EXPECT_FALSE( damaged.parse( reg.map ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    EXPECT_EQ( reg.count, 1 );

    RCSSParamParser all_refused( "(group (unknown 3))" );
    testing::internal::CaptureStderr();
    // Nothing is stored, yet the result is true: it tells that pairs were there, not that one was
    // accepted.
    EXPECT_TRUE( all_refused.parse( reg.map ) );
    testing::internal::GetCapturedStderr();
}

TEST( RCSSParamParserTest, ToStrWritesSortedPairsThatReadBack )
{
    Registry reg;
    reg.name = "two words";
    reg.rate = 0.006;
    // The names come out in sorted order although the map was filled as count, rate, name, flag;
    // the value with a blank is quoted so that it reads back whole.
    EXPECT_EQ( RCSSParamParser::toStr( "group", reg.map ),
               "(group (count 1)(flag false)(name \"two words\")(rate 0.006))" );

    Registry copy;
    // The text from toStr() is gone after this statement, so the parser must hold all it needs
    // once it is built.
    RCSSParamParser parser( RCSSParamParser::toStr( "group", reg.map ).c_str() );
    EXPECT_TRUE( parser.parse( copy.map ) );
    EXPECT_EQ( copy.name, "two words" );
    EXPECT_DOUBLE_EQ( copy.rate, 0.006 );
}

}  // namespace
}  // namespace marl
