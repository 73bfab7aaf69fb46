/*
 * Checks the decoder that turns a player_types message back into a table of eleven types, where
 * index i holds the type of player i + 1 and -1 is an accepted type. Tables go through the coach's
 * own message builder and back, and recorded messages are decoded and encoded again, so both
 * directions have to agree on one text form. The remaining tests cover looser spacing and the
 * reason given for each refusal.
 */
#include "marl/hearing/player_types_table.h"

#include "marl/coach/abilities/opponent_type_announcement.h"

#include "support/fixture_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using marl::decodePlayerTypesTable;
using marl::PlayerTypesTable;

TEST( PlayerTypesTableTest, DecodesWhatTheCoachSays )
{
    // The rows cover a full table, one with -1 throughout, and a mix of -1 with one- and two-digit
    // types, so sign and width both have to survive the trip.
    const PlayerTypesTable tables[] = {
        { { 0, 1, 2, 12, 4, 5, 3, 6, 7, 8, 9 } },
        { { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } },
        { { 17, -1, 0, 10, 11, 13, 14, 15, 16, 3, -1 } },
    };
    for ( const PlayerTypesTable & table : tables )
    {
        const std::string said = marl::OpponentTypeAnnouncement::playerTypesMessage( table );
        std::string error;
        const std::optional< PlayerTypesTable > heard = decodePlayerTypesTable( said, &error );
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE( heard ) << said << ": " << error;
        EXPECT_EQ( *heard, table ) << said;
    }
}

TEST( PlayerTypesTableTest, DecodesTheTablesThePlayersHeardInARealMatch )
{
    // "CYCLE SIDE (freeform "TABLE")": the tables the coach said in the match seed7
    const std::vector< std::string > lines = marl::test::fixtureLines( "report/seed7-heard.txt" );
    ASSERT_FALSE( lines.empty() );
    for ( const std::string & line : lines )
    {
        const std::string::size_type open = line.find( '"' );
        const std::string::size_type close = line.rfind( '"' );
        // Fails when the line has no quote (both are npos) or just one (both are equal), which
        // keeps the substr length below from wrapping.
        ASSERT_LT( open, close ) << line;
        const std::string text = line.substr( open + 1, close - open - 1 );
        std::string error;
        const std::optional< PlayerTypesTable > types = decodePlayerTypesTable( text, &error );
        ASSERT_TRUE( types ) << line << ": " << error;
        // Compares exact text, so the recorded tables must use the encoder's own spacing.
        EXPECT_EQ( marl::encodePlayerTypesTable( *types ), text );
    }
    const std::optional< PlayerTypesTable > last =
        decodePlayerTypesTable( "(player_types (1 0)(2 1)(3 2)(4 12)(5 14)(6 5)(7 3)(8 6)(9 7)(10 8)(11 9))" );
    ASSERT_TRUE( last );
    // Entry (5 14) lands at index 4, since player numbers start at 1.
    EXPECT_EQ( ( *last )[4], 14 );  // opponent 5
}

TEST( PlayerTypesTableTest, BlanksAroundTheTableAndItsPartsAreTaken )
{
    const std::optional< PlayerTypesTable > types =
        decodePlayerTypesTable( "  ( player_types (1 0) (2 1)(3 2)(4 3)(5 4)(6 5)(7 6)(8 7)(9 8)(10 9)( 11  -1 ) )\n" );
    ASSERT_TRUE( types );
    EXPECT_EQ( ( *types )[10], -1 );
}

TEST( PlayerTypesTableTest, AMalformedTableIsRefusedSayingWhy )
{
    // Entries 2 to 11 plus the table's closing parenthesis. Cases put their own entry 1 in front;
    // substr( 5 ) drops "(2 1)", and cutting the last character leaves the table open.
    const std::string rest = "(2 1)(3 2)(4 3)(5 4)(6 5)(7 6)(8 7)(9 8)(10 9)(11 10))";
    const struct {
        std::string text;
        std::string why;
    } cases[] = {
        { "", "it does not start with (player_types" },
        { "(player_type (1 0)" + rest, "it does not start with (player_types" },
        { "(player_typesx (1 0)" + rest, "it does not start with (player_types" },
        { "(player_types (1 0)(2 1))", "entry 3 is missing" },
        { "(player_types (2 1)(1 0)(3 2)(4 3)(5 4)(6 5)(7 6)(8 7)(9 8)(10 9)(11 10))", "entry 1 names player 2" },
        { "(player_types (1 0)(1 0)" + rest.substr( 5 ), "entry 2 names player 1" },
        { "(player_types (1 x)" + rest, "entry 1 has no type" },
        { "(player_types (1 -2)" + rest, "entry 1 has no type" },
        { "(player_types (1 1.5)" + rest, "entry 1 does not end after its type" },
        { "(player_types (1 0)" + rest.substr( 0, rest.size() - 1 ) + "(12 0))", "more than 11 entries" },
        { "(player_types (1 0)" + rest.substr( 0, rest.size() - 1 ), "no closing )" },
        { "(player_types (1 0)" + rest + " x", "text after the table" },
    };
    for ( const auto & c : cases )
    {
        // Declared per case, so a message from an earlier case can't satisfy the checks.
        std::string error;
        EXPECT_FALSE( decodePlayerTypesTable( c.text, &error ) ) << c.text;
        // rfind from position 0 can match only at the start, making this a prefix test.
        EXPECT_EQ( error.rfind( "not a player type table: ", 0 ), 0u ) << error;
        EXPECT_NE( error.find( c.why ), std::string::npos ) << c.text << ": " << error;
    }
}

}  // namespace
