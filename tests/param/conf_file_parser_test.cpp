/*
 * Parses small files written for the purpose with ConfFileParser and checks what ends up in
 * variables registered with a ParamMap. A test builds a fresh Options, passes its map to parse()
 * and then reads the members back. Refused values are expected in problems(), headed by file path
 * and line number, with standard error left empty. Only a path that opens but cannot be read is
 * expected to make the parser write an error line itself.
 */
#include "marl/param/conf_file_parser.h"

#include "marl/param/param_map.h"

#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using marl::BoolSwitch;
using marl::ConfFileParser;
using marl::ParamMap;
using marl::test::TempFile;

// A registry with one option of each kind, and the values it starts with.
struct Options {
    // An option the file does not set is recognised by these values: a case expecting port 1 or
    // team_name "start" expects that nothing was stored there.
    std::string team_name = "start";
    int port = 1;
    double version = 13.0;
    bool use_eye = true;
    bool debug = false;
    ParamMap map{ "Coach options" };

    Options()
    {
        // The map gets the addresses of this object's own members, so it must not be used once the
        // Options is gone. debug is registered as a switch and may stand without a value; use_eye
        // is a plain bool and needs a word such as "off".
        map.add()( "team_name", "t", &team_name )( "port", "p", &port )( "version", "v", &version )(
            "use_eye", "", &use_eye )( "debug", "", BoolSwitch( &debug ) );
    }
};

struct FileCase {
    std::string contents;
    std::string team_name;
    int port;
    double version;
    bool use_eye;
    bool debug;
    std::string problem;  // the one problem line after "FILE:"; "" for none
};

TEST( ConfFileParserTest, ReadsNameValueLines )
{
    const FileCase cases[] = {
        { "", "start", 1, 13, true, false, "" },
        { "port:6002\n", "start", 6002, 13, true, false, "" },
        { "port : 6000", "start", 6000, 13, true, false, "" },
        { "port = 6000\n", "start", 6000, 13, true, false, "" },
        { "port=6000\n", "start", 6000, 13, true, false, "" },
        { "\t port\t6000\n", "start", 6000, 13, true, false, "" },
        { "port 6000 # the server port\n", "start", 6000, 13, true, false, "" },
        { "port 6000\r\nteam_name abc\r\n", "abc", 6000, 13, true, false, "" },
        { "team_name : my team\n", "my", 1, 13, true, false, "" },
        { "team_name\n", "", 1, 13, true, false, "" },
        { "team_name:a=b\n", "a=b", 1, 13, true, false, "" },
        { "version 13.5\nuse_eye off\n", "start", 1, 13.5, false, false, "" },
        { "  # port 5\n; port 5\n// port 5\n  //port 5\n\t\n \n\n", "start", 1, 13, true, false, "" },
        { "#\n;\n//\n", "start", 1, 13, true, false, "" },
        { "unknown 5\n-p 5\nt x\n", "start", 1, 13, true, false, "" },
        { "debug\n", "start", 1, 13, true, true, "" },
        { "debug on\ndebug off\n", "start", 1, 13, true, false, "" },
        { "port 2\nport 3\n", "start", 3, 13, true, false, "" },
        { ":\n=\n: 5\n", "start", 1, 13, true, false, "" },
        { "# one\n\nport 12x\nport 4\n", "start", 4, 13, true, false, "3: option port cannot take the value \"12x\"" },
        // only the first delimiter is replaced
        { "port:=6000\n", "start", 1, 13, true, false, "1: option port cannot take the value \"=6000\"" },
        { "port := 6000\n", "start", 1, 13, true, false, "1: option port cannot take the value \"=\"" },
        { "team_name:=x\n", "=x", 1, 13, true, false, "" },
        { "port\n", "start", 1, 13, true, false, "1: option port cannot take the value \"\"" },
        { "\nuse_eye\n", "start", 1, 13, true, false, "2: option use_eye cannot take the value \"\"" },
    };

    int index = 0;
    for ( const FileCase & c : cases )
    {
        // The running index gives each case a file name of its own.
        const TempFile file( "case" + std::to_string( index++ ), c.contents );
        Options o;
        ConfFileParser parser( file.path(), ":=", "" );

        // gtest allows one capture of standard error at a time, so each round must fetch the text
        // before the next one starts.
        testing::internal::CaptureStderr();
        const bool opened = parser.parse( o.map );
        const std::string error = testing::internal::GetCapturedStderr();

        const std::string label = "[" + c.contents + "]";
        EXPECT_TRUE( opened ) << label;
        EXPECT_EQ( o.team_name, c.team_name ) << label;
        EXPECT_EQ( o.port, c.port ) << label;
        EXPECT_DOUBLE_EQ( o.version, c.version ) << label;
        EXPECT_EQ( o.use_eye, c.use_eye ) << label;
        EXPECT_EQ( o.debug, c.debug ) << label;
        EXPECT_EQ( error, "" ) << label;  // nothing written: the caller reports problems()
        // c.problem begins with the line number, so the "12x" row expects the path followed by
        // ":3: option port cannot take the value "12x"". A row without a problem expects an empty
        // list, and a surplus report fails it.
        const std::vector< std::string > expected_problems =
            c.problem.empty() ? std::vector< std::string >()
                              : std::vector< std::string >{ file.path() + ':' + c.problem };
        EXPECT_EQ( parser.problems(), expected_problems ) << label;
    }
}

// A switch may stand alone, but a word that follows it must still be a bool word; "maybe" is
// refused and debug keeps its value.
TEST( ConfFileParserTest, BadSwitchValueIsReportedWithItsLine )
{
    const TempFile file( "bad_switch", "debug maybe\n" );
    Options o;
    ConfFileParser parser( file.path(), ":=" );
    testing::internal::CaptureStderr();
    parser.parse( o.map );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    EXPECT_FALSE( o.debug );
    EXPECT_EQ( parser.problems(),
               std::vector< std::string >{ file.path() + ":1: option debug cannot take the value \"maybe\"" } );
}

TEST( ConfFileParserTest, OtherDelimitersOnlySplitAtTheirOwnCharacters )
{
    const TempFile file( "delimiters", "port=6000\nversion:14\n" );
    Options o;
    testing::internal::CaptureStderr();
    ConfFileParser( file.path(), "=" ).parse( o.map );
    // The text is thrown away, but the call is still needed to end the capture.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ( o.port, 6000 );
    // "version:14" is one word with ':' not a delimiter: no such option
    EXPECT_DOUBLE_EQ( o.version, 13 );
}

// Only lines with exactly the prefix "coach" and a double colon count, with blanks allowed around
// both. The line "coach:port 7" comes after "coach::port 6000", so port would end as 7 if a single
// colon were enough. Lines of other groups, or of none, are skipped without a message.
TEST( ConfFileParserTest, GroupPrefixSelectsLines )
{
    const TempFile file( "group", "coach::port 6000\n"
                                  "  coach :: version: 12\n"
                                  "other::team_name x\n"
                                  "team_name y\n"
                                  "coachx::use_eye off\n"
                                  "coach:port 7\n"
                                  "coach::debug\n" );
    Options o;
    testing::internal::CaptureStderr();
    EXPECT_TRUE( ConfFileParser( file.path(), ":=", "coach" ).parse( o.map ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    EXPECT_EQ( o.port, 6000 );
    EXPECT_DOUBLE_EQ( o.version, 12 );
    EXPECT_EQ( o.team_name, "start" );
    EXPECT_TRUE( o.use_eye );
    EXPECT_TRUE( o.debug );
}

TEST( ConfFileParserTest, UnreadableFileIsReportedAndChangesNothing )
{
    const std::string missing = testing::TempDir() + "marl_conf_file_parser_test_missing.conf";
    Options o;
    testing::internal::CaptureStderr();
    EXPECT_FALSE( ConfFileParser( missing, ":=" ).parse( o.map ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );  // the caller names the file
    EXPECT_EQ( o.port, 1 );
    EXPECT_EQ( o.team_name, "start" );

    // a directory opens but cannot be read
    testing::internal::CaptureStderr();
    // The return value is left unchecked here; what counts is the error line, which must name the
    // path in brackets, and the untouched port.
    ConfFileParser( testing::TempDir(), ":=" ).parse( o.map );
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE( error.find( "***ERROR*** ConfFileParser. " ), std::string::npos );
    EXPECT_NE( error.find( "[" + testing::TempDir() + "]" ), std::string::npos );
    EXPECT_EQ( o.port, 1 );
}

}  // namespace
