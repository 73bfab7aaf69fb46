/*
 * Checks how ParamMap registers options and how its entities turn text into values, print
 * themselves and lay out the help. A variable's address is registered through the chained calls
 * that add() starts; analyze() later writes accepted text through that address and otherwise
 * leaves the variable alone. A refused registration writes to standard error and leaves the map as
 * it was, whereas a refused value shows only in the result of analyze(). Most layout checks
 * compare the whole help text, trailing blanks included, because the description column follows
 * from the longest option head.
 */
#include "marl/param/param_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <limits>
#include <string>

namespace {

using marl::BoolSwitch;
using marl::NegateBool;
using marl::NegateSwitch;
using marl::ParamGeneric;
using marl::ParamMap;
using marl::ParamPtr;
using marl::ParamSwitch;

// Runs analyze on the entity, returning its result and what it wrote to
// standard error.
std::pair< bool, std::string >
analyzeCapturing( marl::ParamEntity & param, const std::string & value )
{
    // gtest allows one capture of standard error at a time, so a test must not call this while a
    // capture of its own is open.
    testing::internal::CaptureStderr();
    const bool accepted = param.analyze( value );
    return { accepted, testing::internal::GetCapturedStderr() };
}

struct IntCase {
    std::string value;
    bool accepted;
    int result;  // the variable starts at 7
};

// The whole text has to be a decimal integer; a valid beginning is not enough, so "12x" does not
// store 12 and "1e3" does not store 1. Blanks on either side are refused too, and "99999999999"
// because it does not fit a 32-bit int. "007" is read as decimal 7, which is also the start value,
// so there the accepted flag is what tells it from a refusal.
TEST( ParamGenericTest, IntMustBeOneWholeNumber )
{
    const IntCase cases[] = {
        { "6000", true, 6000 }, { "-1", true, -1 },  { "+5", true, 5 },   { "007", true, 7 },
        { "", false, 7 },       { " 5", false, 7 },  { "5 ", false, 7 },  { "12x", false, 7 },
        { "0x10", false, 7 },   { "1.0", false, 7 }, { "1e3", false, 7 }, { "99999999999", false, 7 },
        { "-", false, 7 },
    };
    for ( const IntCase & c : cases )
    {
        int v = 7;
        ParamGeneric< int > param( "port", "p", &v );
        const auto [accepted, error] = analyzeCapturing( param, c.value );
        EXPECT_EQ( accepted, c.accepted ) << "[" << c.value << "]";
        EXPECT_EQ( v, c.result ) << "[" << c.value << "]";
        // a refused value is the caller's to report, in one line naming the option
        EXPECT_EQ( error, "" );
    }
}

struct DoubleCase {
    std::string value;
    bool accepted;
    double result;  // the variable starts at 13
};

// Exponents and a leading point are fine, but the text must be complete and the result finite.
// "0x1p3", "nan" and "inf" are refused although strtod would read them, "1e" because the exponent
// has no digits, and "1e999" because it is beyond the range of a double.
TEST( ParamGenericTest, DoubleMustBeOneWholeFiniteNumber )
{
    const DoubleCase cases[] = {
        { "13.5", true, 13.5 }, { "-0.25", true, -0.25 }, { "1e-3", true, 0.001 }, { "2E2", true, 200 },
        { ".5", true, 0.5 },    { "14", true, 14 },       { "", false, 13 },       { " 1", false, 13 },
        { "1 ", false, 13 },    { "1.5x", false, 13 },    { "0x1p3", false, 13 },  { "1e", false, 13 },
        { "1e999", false, 13 }, { "nan", false, 13 },     { "inf", false, 13 },    { "-infinity", false, 13 },
    };
    for ( const DoubleCase & c : cases )
    {
        double v = 13;
        ParamGeneric< double > param( "version", "v", &v );
        const auto [accepted, error] = analyzeCapturing( param, c.value );
        EXPECT_EQ( accepted, c.accepted ) << "[" << c.value << "]";
        EXPECT_DOUBLE_EQ( v, c.result ) << "[" << c.value << "]";
        // a refused value is the caller's to report, in one line naming the option
        EXPECT_EQ( error, "" );
    }
}

TEST( ParamGenericTest, StringTakesTheWholeValueAsItIs )
{
    for ( const std::string value : { "", "my team", " x ", "\"q\"", "a=b" } )
    {
        // Starting from "before" makes the empty value visible as a real store: v must become
        // empty, not stay as it was.
        std::string v = "before";
        ParamGeneric< std::string > param( "team_name", "t", &v );
        const auto [accepted, error] = analyzeCapturing( param, value );
        EXPECT_TRUE( accepted );
        EXPECT_EQ( v, value );
        EXPECT_EQ( error, "" );
    }
}

// The plain and the switch kinds differ in what an empty value does: a plain bool refuses it, a
// switch takes it as "on". The negated kinds store the opposite of the word they read.
enum class BoolKind { Bool, NegatedBool, Switch, NegatedSwitch };

// In the accepted rows start is the opposite of result, so a store that did not happen fails the
// case. In the refused rows both are equal, so an unwanted store fails it.
struct BoolCase {
    BoolKind kind;
    std::string value;
    bool accepted;
    bool start;
    bool result;
};

// The entity keeps the pointer v, so the variable must live at least as long as the returned
// entity.
std::shared_ptr< marl::ParamEntity >
makeBool( const BoolKind kind, bool * v )
{
    switch ( kind )
    {
    case BoolKind::Bool: return std::make_shared< ParamGeneric< bool > >( "b", "", v );
    case BoolKind::NegatedBool: return std::make_shared< ParamGeneric< bool > >( "b", "", v, "", true );
    case BoolKind::Switch: return std::make_shared< ParamSwitch >( "b", "", v );
    // Leaves the switch for the return below it, so that the function also ends in a return for
    // the compiler.
    case BoolKind::NegatedSwitch: break;
    }
    // The final true asks for negation; it is the only difference from the plain switch above.
    return std::make_shared< ParamSwitch >( "b", "", v, "", true );
}

TEST( ParamGenericTest, BoolWordsAndSwitches )
{
    // The words are matched by exact case, which is why "Yes" and "OFF" are refused while "yes"
    // and "off" pass. For a negated switch the empty value means "on" and so stores false, and
    // "no" stores true.
    const BoolCase cases[] = {
        { BoolKind::Bool, "true", true, false, true },
        { BoolKind::Bool, "on", true, false, true },
        { BoolKind::Bool, "1", true, false, true },
        { BoolKind::Bool, "yes", true, false, true },
        { BoolKind::Bool, "false", true, true, false },
        { BoolKind::Bool, "off", true, true, false },
        { BoolKind::Bool, "0", true, true, false },
        { BoolKind::Bool, "no", true, true, false },
        { BoolKind::Bool, "", false, true, true },
        { BoolKind::Bool, "Yes", false, false, false },
        { BoolKind::Bool, " on", false, false, false },
        { BoolKind::Bool, "2", false, true, true },
        { BoolKind::NegatedBool, "yes", true, true, false },
        { BoolKind::NegatedBool, "off", true, false, true },
        { BoolKind::NegatedBool, "", false, false, false },
        { BoolKind::Switch, "", true, false, true },
        { BoolKind::Switch, "on", true, false, true },
        { BoolKind::Switch, "off", true, true, false },
        { BoolKind::Switch, "maybe", false, true, true },
        { BoolKind::NegatedSwitch, "", true, true, false },
        { BoolKind::NegatedSwitch, "no", true, false, true },
        { BoolKind::NegatedSwitch, "OFF", false, false, false },
    };
    for ( const BoolCase & c : cases )
    {
        bool v = c.start;
        const auto param = makeBool( c.kind, &v );
        const auto [accepted, error] = analyzeCapturing( *param, c.value );
        const std::string label = "kind " + std::to_string( static_cast< int >( c.kind ) ) + " [" + c.value + "]";
        EXPECT_EQ( accepted, c.accepted ) << label;
        EXPECT_EQ( v, c.result ) << label;
        EXPECT_EQ( error, "" ) << label;  // the caller names the option in its own line
    }
}

// Negated options print the option's state, not the variable's: nb holds true and prints "false",
// nsw holds false and prints "on". Plain bools print as true or false, switches as on or off.
// Strings are put in quotes, and quotes inside them are not escaped.
TEST( ParamGenericTest, FormatsAndValues )
{
    int i = -3;
    double d1 = 0.006, d2 = 4000, d3 = 14.02;
    std::string s = "a \"b\"";
    bool b = true, nb = true, sw = false, nsw = false;

    ParamMap map;
    map.add()( "int", "i", &i )( "d1", "", &d1 )( "d2", "", &d2 )( "d3", "", &d3 )( "str", "s", &s )( "b", "", &b )(
        "nb", "", NegateBool( &nb ) )( "sw", "w", BoolSwitch( &sw ) )( "nsw", "", NegateSwitch( &nsw ) );

    std::ostringstream values;
    map.printValues( values );
    EXPECT_EQ( values.str(), "int\t-3\n"
                             "d1\t0.006\n"
                             "d2\t4000\n"
                             "d3\t14.02\n"
                             "str\t\"a \"b\"\"\n"
                             "b\ttrue\n"
                             "nb\tfalse\n"
                             "sw\toff\n"
                             "nsw\ton\n" );

    // The form shows a short name in brackets only where one was registered, and leaves out the
    // value for switches, which can stand alone.
    std::ostringstream forms;
    for ( const ParamPtr & p : map.parameters() )
    {
        // printFormat returns the stream it wrote to, so the separator can be chained on.
        p->printFormat( forms ) << "|";
    }
    EXPECT_EQ( forms.str(), "--int [ -i ] <Value>|--d1 <Value>|--d2 <Value>|--d3 <Value>|"
                            "--str [ -s ] <Value>|--b <Value>|--nb <Value>|--sw [ -w ]|--nsw|" );
}

TEST( ParamMapTest, RefusedRegistrationsLeaveTheMapUnchanged )
{
    struct Case {
        std::string long_name;
        std::string short_name;
        std::string error;  // ending of the one error line
    };
    // The rows cover an empty long name, '=' in either name, a lone '-' as either name, and a name
    // already taken. The last row has a new long name and collides only by its short name "p";
    // "port2" must then not be found either, so a refusal may not leave half of the entity
    // registered.
    const Case cases[] = {
        { "", "", " ***ERROR*** ParamMap::add(). Empty parameter name! parameter was not registered.\n" },
        { "", "x", " ***ERROR*** ParamMap::add(). Empty parameter name! parameter was not registered.\n" },
        { "a=b", "", " ***ERROR***  the option name [a=b] or [] contains an illegal character '='.\n" },
        { "ab", "x=", " ***ERROR***  the option name [ab] or [x=] contains an illegal character '='.\n" },
        { "=", "", " ***ERROR***  the option name [=] or [] contains an illegal character '='.\n" },
        { "-", "", " ***ERROR***  '-' cannot be used as the option name.\n" },
        { "ab", "-", " ***ERROR***  '-' cannot be used as the option name.\n" },
        { "port", "", " ***ERROR***  the option name [port] or [] has already been registered.\n" },
        { "port2", "p", " ***ERROR***  the option name [port2] or [p] has already been registered.\n" },
    };

    for ( const Case & c : cases )
    {
        int port = 1, other = 2;
        ParamMap map( "Group" );
        map.add()( "port", "p", &port );

        testing::internal::CaptureStderr();
        map.add( std::make_shared< ParamGeneric< int > >( c.long_name, c.short_name, &other ) );
        const std::string error = testing::internal::GetCapturedStderr();

        const std::string label = "[" + c.long_name + "] [" + c.short_name + "]";
        // Guards the next check: if the error were shorter than the expected ending, the unsigned
        // subtraction would wrap and substr would throw.
        ASSERT_GE( error.size(), c.error.size() ) << label << error;
        EXPECT_EQ( error.substr( error.size() - c.error.size() ), c.error ) << label;
        // The first line break must be the last character, which means that exactly one line was
        // written.
        EXPECT_EQ( error.find( '\n' ), error.size() - 1 ) << label;
        ASSERT_EQ( map.parameters().size(), 1u ) << label;
        EXPECT_EQ( map.findLongName( "port" ), map.parameters().front() );
        EXPECT_EQ( map.findShortName( "p" ), map.parameters().front() );
        // The long name of the refused entity must not be found, except for "port", which still
        // belongs to the first registration.
        EXPECT_EQ( map.findLongName( c.long_name ) == nullptr, c.long_name != "port" ) << label;
    }
}

TEST( ParamMapTest, NullEntityAndNullPointersAreRefused )
{
    ParamMap map;
    testing::internal::CaptureStderr();
    map.add( ParamPtr() );
    // The casts choose the overload for each variable type. A refusal does not break the chain, so
    // all four calls run and their messages come in the order of the calls.
    map.add()( "i", "", static_cast< int * >( nullptr ) )( "d", "", static_cast< double * >( nullptr ) )(
        "s", "", static_cast< std::string * >( nullptr ) )( "b", "", static_cast< bool * >( nullptr ) );
    const std::string error = testing::internal::GetCapturedStderr();

    EXPECT_TRUE( map.parameters().empty() );
    EXPECT_NE( error.find( " ***ERROR*** ParamMap::add(). detected null ParamPtr.\n" ), std::string::npos );
    EXPECT_NE( error.find( "\n***ERROR*** detected null pointer for the option i\n"
                           "***ERROR*** detected null pointer for the option d\n"
                           "***ERROR*** detected null pointer for the option s\n"
                           "***ERROR*** detected null pointer for the option b\n" ),
               std::string::npos )
        << error;
}

TEST( ParamMapTest, EmptyShortNamesNeverCollideAndDashStartIsAllowed )
{
    int a = 0, b = 0, c = 0;
    ParamMap map;
    testing::internal::CaptureStderr();
    // Two options without a short name do not count as a repeated name. A lone "-" is refused as a
    // name, but "-gamma" merely starts with one and is accepted.
    map.add()( "alpha", "", &a )( "beta", "", &b )( "-gamma", "", &c );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    EXPECT_EQ( map.parameters().size(), 3u );
    EXPECT_TRUE( map.findLongName( "-gamma" ) );
    // Three options have an empty short name, yet looking up the empty name finds none of them.
    EXPECT_FALSE( map.findShortName( "" ) );
    EXPECT_FALSE( map.findLongName( "delta" ) );
}

TEST( ParamMapTest, RemoveTakesBackLongAndShortName )
{
    int a = 0, b = 0, c = 0;
    ParamMap map;
    map.add()( "alpha", "a", &a )( "beta", "b", &b )( "gamma", "", &c );

    // Removal goes by the long name and must clear the short name with it; otherwise "b" would
    // still lead to the removed entity and block a new registration.
    map.remove( "beta" );
    // An unknown name changes nothing, as the size check below confirms.
    map.remove( "nothing" );
    // Stops the test here if the size is wrong, since the indexing below needs both elements. The
    // remaining options keep the order they were registered in.
    ASSERT_EQ( map.parameters().size(), 2u );
    EXPECT_EQ( map.parameters()[0]->longName(), "alpha" );
    EXPECT_EQ( map.parameters()[1]->longName(), "gamma" );
    EXPECT_FALSE( map.findLongName( "beta" ) );
    EXPECT_FALSE( map.findShortName( "b" ) );
    EXPECT_TRUE( map.findShortName( "a" ) );

    // the names are free again
    testing::internal::CaptureStderr();
    map.add()( "beta", "b", &b );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    // Both lookups must give the same entity, so the pointers are compared and not just tested for
    // null.
    EXPECT_EQ( map.findShortName( "b" ), map.findLongName( "beta" ) );
}

// Entities are held by shared pointers, so one taken from the map stays usable after the map is
// destroyed. It still writes through the address it was given, which is why v is declared outside
// the inner block.
TEST( ParamMapTest, EntitiesOutliveTheirMap )
{
    int v = 0;
    ParamPtr kept;
    {
        ParamMap map;
        map.add()( "v", "", &v );
        kept = map.findLongName( "v" );
    }
    ASSERT_TRUE( kept );
    EXPECT_TRUE( kept->analyze( "12" ) );
    EXPECT_EQ( v, 12 );
}

// Returns the help as a string. The stream is new on each call, so numbers are printed with the
// default format and no setting carries over from an earlier call.
std::string
help( const ParamMap & map, const bool with_default )
{
    std::ostringstream os;
    map.printHelp( os, with_default );
    return os.str();
}

TEST( ParamMapHelpTest, EmptyMaps )
{
    // The help starts with a line break even for an empty map; a title line appears only if the
    // map was given a title.
    EXPECT_EQ( help( ParamMap(), true ), "\n" );
    EXPECT_EQ( help( ParamMap( "Sample options" ), true ), "\n Sample options:\n" );
}

TEST( ParamMapHelpTest, DescriptionsStartInOneColumnAndWrapBeforeColumn80 )
{
    int port = 6002;
    bool debug = false;
    std::string name = "x";
    ParamMap map( "Test options" );
    // The description column W is the longest head plus one, and shorter heads are padded up to
    // it: "  --port <Value>" has 16 characters, so 8 spaces follow when W is 24. Runs of blanks
    // and tabs in a description become single spaces, and each word is followed by a space, even
    // the last on a line. An option with an empty description prints its head without padding.
    map.add()( "port", "", &port, "server  port\tnumber." )(
        "debug", "", BoolSwitch( &debug ),
        "alpha0001 alpha0002 alpha0003 alpha0004 alpha0005 alpha0006 alpha0007" )( "name", "n", &name, "" );

    // longest head "  --name [ -n ] <Value>" has 23 characters: W = 24, and
    // five words of nine letters fill a line from column 24 to column 74
    EXPECT_EQ( help( map, false ), "\n"
                                   " Test options:\n"
                                   "  --port <Value>"
                                       + std::string( 8, ' ' )
                                       + "server port number. \n"
                                         "  --debug"
                                       + std::string( 15, ' ' ) + "alpha0001 alpha0002 alpha0003 alpha0004 alpha0005 \n"
                                       + std::string( 24, ' ' )
                                       + "alpha0006 alpha0007 \n"
                                         "  --name [ -n ] <Value>\n" );

    // with the values the longest head has 30 characters: W = 31, and the
    // fifth word ends exactly at column 80
    EXPECT_EQ( help( map, true ), "\n"
                                  " Test options:\n"
                                  "  --port <Value> (=6002)"
                                      + std::string( 7, ' ' )
                                      + "server port number. \n"
                                        "  --debug (=off)"
                                      + std::string( 15, ' ' ) + "alpha0001 alpha0002 alpha0003 alpha0004 alpha0005 \n"
                                      + std::string( 31, ' ' )
                                      + "alpha0006 alpha0007 \n"
                                        "  --name [ -n ] <Value> (=\"x\")\n" );
}

TEST( ParamMapHelpTest, ShortHeadsGetTheMinimumWidthAndWordsMayEndAtColumn80 )
{
    int a = 0;
    int b = 0;
    // The heads have 13 characters, so the longest head plus one would give only 14; the minimum
    // of 23 applies and leaves 10 spaces of padding. For a, five words of nine letters with their
    // spaces reach column 73, and the seven digits end at 80, so "z" moves down. For b, the first
    // word has 69 letters and runs past column 80 but stays beside its head.
    ParamMap map;
    // W = 23: a word that ends exactly at column 80 stays on its line
    map.add()( "a", "", &a, "x12345678 x12345678 x12345678 x12345678 x12345678 1234567 z" )(
        "b", "", &b, "the_first_word_is_never_moved_to_a_new_line_whatever_its_length_is_xx next" );

    EXPECT_EQ( help( map, false ),
               "\n"
               "  --a <Value>"
                   + std::string( 10, ' ' ) + "x12345678 x12345678 x12345678 x12345678 x12345678 1234567 \n"
                   + std::string( 23, ' ' )
                   + "z \n"
                     "  --b <Value>"
                   + std::string( 10, ' ' ) + "the_first_word_is_never_moved_to_a_new_line_whatever_its_length_is_xx \n"
                   + std::string( 23, ' ' ) + "next \n" );
}

TEST( ParamMapHelpTest, PaddingBeyond74StartsTheDescriptionOnTheNextLine )
{
    int a = 0;
    int b = 0;
    const std::string long_name( 80, 'l' );
    ParamMap map;
    // The long option has no description, yet its head still sets the column for b. The 80 spaces
    // of padding are written before the line break, and "word" then starts at the left edge
    // instead of at W.
    map.add()( long_name, "", &a )( "b", "", &b, "word" );

    // W = 2 + 2 + 80 + 8 + 1 = 93; the head of b has 13 characters: 80 spaces
    const std::string expected = "\n"
                                 "  --"
                                 + long_name
                                 + " <Value>\n"
                                   "  --b <Value>"
                                 + std::string( 80, ' ' )
                                 + "\n"
                                   "word \n";
    EXPECT_EQ( help( map, false ), expected );
}

TEST( ParamMapHelpTest, DefaultsUseTheStreamNumberFormat )
{
    double d = 0.123456789;
    ParamMap map;
    map.add()( "d", "", &d, "x" );

    std::ostringstream os;
    // The value is printed with the caller's precision, and the printed text counts towards the
    // head. At the default precision of 6 it would read 0.123457, making the head three characters
    // longer.
    os.precision( 3 );
    map.printHelp( os, true );
    // "  --d <Value> (=0.123)" has 22 characters: W = 23
    EXPECT_EQ( os.str(), "\n  --d <Value> (=0.123) x \n" );
}

// Printing a bool value sets boolalpha on the caller's stream and does not reset it. Later bools
// on that stream therefore come out as words, but only if the help really showed a bool value.
TEST( ParamMapHelpTest, ShowingABoolValueLeavesTheStreamPrintingWords )
{
    bool on = true;
    ParamMap map;
    map.add()( "on", "", &on );

    for ( const bool with_default : { false, true } )
    {
        std::ostringstream os;
        map.printHelp( os, with_default );
        // Probes the state the stream was left in: "false" after help with values, "0" after help
        // without them.
        os << false;
        EXPECT_EQ( os.str(), with_default ? "\n  --on <Value> (=true)\nfalse" : "\n  --on <Value>\n0" );
    }
}

TEST( ParamGenericTest, ARangeRefusesTheValuesOutsideAndIsShownInTheHelp )
{
    int port = 6002;
    double version = 13;
    ParamMap map( "Options" );
    // Both ends of a range belong to it unless the third member is true, which excludes the upper
    // one. So port takes 65535, while version takes 13.9 and refuses 14.
    map.add()( "port", "", &port, "the port.", marl::ParamRange{ 1, 65535 } )( "version", "", &version, "",
                                                                               marl::ParamRange{ 1, 14, true } );
    const struct {
        const char * name;
        const char * value;
        bool accepted;
    } cases[] = {
        { "port", "1", true },       { "port", "65535", true },  { "port", "0", false },
        { "port", "65536", false },  { "port", "-1", false },    { "version", "1", true },
        { "version", "13.9", true }, { "version", "14", false }, { "version", "0.99", false },
    };
    for ( const auto & c : cases )
    {
        // Accepted cases write to the variables, so both are set back before each case for the
        // check of a refused value to hold.
        port = 6002;
        version = 13;
        // The lookup result is used without a null check, so each name in the cases must be
        // registered above.
        EXPECT_EQ( map.findLongName( c.name )->analyze( c.value ), c.accepted ) << c.name << ' ' << c.value;
        // a refused value leaves the variable as it was
        if ( !c.accepted )
        {
            EXPECT_TRUE( port == 6002 && version == 13 ) << c.name << ' ' << c.value;
        }
    }
    // The range follows the description as a sentence of its own, and it is shown for version too,
    // whose description is empty.
    std::ostringstream help;
    map.printHelp( help, false );
    EXPECT_NE( help.str().find( "the port. Range: 1 to 65535." ), std::string::npos ) << help.str();
    EXPECT_NE( help.str().find( "Range: 1 up to (not including) 14." ), std::string::npos ) << help.str();
    // An infinite upper end is left out of the text. The extra parentheses keep the commas inside
    // the braces from splitting the macro's arguments.
    EXPECT_EQ( ( marl::ParamRange{ 0, std::numeric_limits< double >::infinity() }.text() ), "at least 0" );
}

}  // namespace
