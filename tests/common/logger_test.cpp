/*
 * Compares the records a Logger produces with the expected text, character for character. A record
 * is accepted only with a clock, an open file and a matching level bit; it then waits in pending()
 * until a flush, an oversized text buffer or the logger's destruction sends it to the file. The
 * fixture meets all three conditions, and the tests take them away, vary the kind of record or
 * push a limit. The cycle at the start of a record is read from the GameTime whose address went to
 * setLogFlag.
 */
#include "marl/common/logger.h"

#include "marl/geometry/sector_2d.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using marl::GameTime;
using marl::Logger;

namespace {

// A logger writing to a fresh temporary file, clocked at cycle 57, with the
// sensor bit (2) enabled.
class LoggerTest : public ::testing::Test {
protected:
    // The process id in the file name keeps test processes that run side by side from writing to
    // the same file.
    LoggerTest()
        : M_time( 57, 0 )
        , M_path( ::testing::TempDir() + "marl_logger_test_" + std::to_string( ::getpid() ) + ".log" )
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the enclosing function
        // and a constructor does not allow that.
        EXPECT_TRUE( M_logger.open( M_path ) );
        M_logger.setLogFlag( &M_time, Logger::SENSOR, true );
    }

    // The body runs before the members are destroyed, so the name is removed while M_logger still
    // has the file open. POSIX permits this, and the logger's last writes disappear with the file.
    ~LoggerTest() override { std::remove( M_path.c_str() ); }

    // Reads through a stream of its own, so it shows what has reached the file and not what still
    // waits in pending().
    std::string fileText() const
    {
        std::ifstream in( M_path );
        std::ostringstream os;
        os << in.rdbuf();
        return os.str();
    }

    // Declared before M_logger and therefore destroyed after it, since the logger is given a
    // pointer to this clock.
    GameTime M_time;
    std::string M_path;
    Logger M_logger;
};

}  // namespace

TEST_F( LoggerTest, TextRecordPassesTheLevelGate )
{
    // Only bit 2 is enabled, so the record of level 4 is dropped. LEVEL_ANY is printed as -1,
    // which has all bits set and so matches whichever bit is on.
    M_logger.addText( 2, "x=%d", 5 );
    M_logger.addText( 4, "hidden %d", 6 );
    M_logger.addText( Logger::LEVEL_ANY, "all" );
    EXPECT_EQ( M_logger.pending(), "57 2 M x=5\n57 -1 M all\n" );
}

TEST_F( LoggerTest, NothingWithoutClockFileOrBits )
{
    // Has a file but a null clock: the SENSOR bit alone does not let text or drawings through.
    Logger no_clock;
    ASSERT_TRUE( no_clock.open( M_path + ".2" ) );
    no_clock.setLogFlag( nullptr, Logger::SENSOR, true );
    no_clock.addText( 2, "x" );
    no_clock.addPoint( 2, 0.0, 0.0 );
    EXPECT_EQ( no_clock.pending(), "" );
    // The fixture removes only M_path, so a test that opens a further file has to remove it
    // itself.
    std::remove( ( M_path + ".2" ).c_str() );

    // Has a clock and all level bits but was never opened, so nothing is even queued.
    Logger no_file;
    no_file.setLogFlag( &M_time, Logger::LEVEL_ANY, true );
    no_file.addText( 2, "x" );
    EXPECT_EQ( no_file.pending(), "" );

    // Clearing the one enabled bit leaves the flags at 0, and then not even LEVEL_ANY matches.
    M_logger.setLogFlag( &M_time, Logger::SENSOR, false );
    EXPECT_EQ( M_logger.logFlags(), 0 );
    M_logger.addText( Logger::LEVEL_ANY, "x" );
    EXPECT_EQ( M_logger.pending(), "" );
}

TEST_F( LoggerTest, DrawingRecordFormats )
{
    // The same two angles in opposite order: narrow runs from -30 to 30, a span of 60 degrees, and
    // wide from 30 round to -30, a span of 300. The records carry start and span, not start and
    // end.
    const marl::Sector2D narrow( marl::Vector2D( 1.0, 1.0 ), 0.5, 2.0, -30.0, 30.0 );
    const marl::Sector2D wide( marl::Vector2D( 1.0, 1.0 ), 0.5, 2.0, 30.0, -30.0 );
    const struct {
        std::string expected;
        // A plain function pointer, so the lambdas cannot capture anything; the sectors are passed
        // to each of them, used or not.
        void ( *draw )( Logger &, const marl::Sector2D &, const marl::Sector2D & );
    } cases[] = {
        { "57 2 C 1.0000 2.0000 0.5000 #ff0010\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addCircle( 2, 1.0, 2.0, 0.5, 255, 0, 16, true );
          } },
        { "57 2 c 1.0000 2.0000 0.5000 red\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addCircle( 2, 1.0, 2.0, 0.5, "red" );
          } },
        { "57 2 m 0.0000 0.0000 hello\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) { l.addMessage( 2, 0.0, 0.0, "hello" ); } },
        { "57 2 m 0.0000 0.0000 (c blue) hello\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addMessage( 2, 0.0, 0.0, "hello", "blue" );
          } },
        { "57 2 m 1.0000 -1.0000 (c #0a0b0c) hi\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addMessage( 2, 1.0, -1.0, "hi", 10, 11, 12 );
          } },
        { "57 2 p 0.1235 -2.0000 \n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) { l.addPoint( 2, 0.12345, -2.0 ); } },
        { "57 2 p 0.0000 0.0000 #000000\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) { l.addPoint( 2, 0.0, 0.0, 0, 0, 0 ); } },
        { "57 2 l 0.0000 1.0000 2.0000 3.0000 green\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addLine( 2, 0.0, 1.0, 2.0, 3.0, "green" );
          } },
        { "57 2 a 0.0000 0.0000 1.0000 -90.0000 45.0000 #ffffff\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              // The start angle is normalized, 270 becoming -90, while the span of 45 is written
              // as given.
              l.addArc( 2, 0.0, 0.0, 1.0, 270.0, 45.0, 255, 255, 255 );
          } },
        { "57 2 r -1.0000 -2.0000 3.0000 4.0000 \n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) { l.addRect( 2, -1.0, -2.0, 3.0, 4.0 ); } },
        { "57 2 R -1.0000 -2.0000 3.0000 4.0000 black\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addRect( 2, -1.0, -2.0, 3.0, 4.0, "black", true );
          } },
        { "57 2 t 0.0000 0.0000 1.0000 0.0000 0.0000 1.0000 #010203\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addTriangle( 2, 0, 0, 1, 0, 0, 1, 1, 2, 3 );
          } },
        { "57 2 S 1.0000 1.0000 0.5000 2.0000 -30.0000 60.0000 \n",
          []( Logger & l, const marl::Sector2D & n, const marl::Sector2D & ) { l.addSector( 2, n, nullptr, true ); } },
        { "57 2 s 1.0000 1.0000 0.5000 2.0000 30.0000 300.0000 #ff0000\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & w ) { l.addSector( 2, w, 255, 0, 0 ); } },
        { "57 2 l 0.0000 1.0000 2.0000 3.0000 #0a0b0c\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addLine( 2, 0.0, 1.0, 2.0, 3.0, 10, 11, 12 );
          } },
        { "57 2 R -1.0000 -2.0000 3.0000 4.0000 #010203\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addRect( 2, -1.0, -2.0, 3.0, 4.0, 1, 2, 3, true );
          } },
        { "57 2 s 1.0000 1.0000 0.5000 2.0000 10.0000 20.0000 #ffff00\n",
          []( Logger & l, const marl::Sector2D &, const marl::Sector2D & ) {
              l.addSector( 2, 1.0, 1.0, 0.5, 2.0, 10.0, 20.0, 255, 255, 0 );
          } },
    };
    // Each drawing runs twice, with the level on for its format and with it off to show that the
    // same call adds nothing. The bit is set again at the end because the next case shares the
    // logger.
    for ( const auto & c : cases )
    {
        M_logger.clear();
        c.draw( M_logger, narrow, wide );
        EXPECT_EQ( M_logger.pending(), c.expected );
        M_logger.clear();
        M_logger.setLogFlag( &M_time, Logger::SENSOR, false );
        c.draw( M_logger, narrow, wide );
        EXPECT_EQ( M_logger.pending(), "" ) << "disabled: " << c.expected;
        M_logger.setLogFlag( &M_time, Logger::SENSOR, true );
    }
}

TEST_F( LoggerTest, ForgottenClockStopsTheRecordsButAnotherClockIsKept )
{
    const GameTime other( 3, 0 );
    // This clock was never given to the logger, so forgetting it must leave the current one in
    // place.
    M_logger.forgetTime( &other );
    M_logger.addText( 2, "kept" );
    EXPECT_EQ( M_logger.pending(), "57 2 M kept\n" );
    M_logger.clear();

    M_logger.forgetTime( &M_time );
    EXPECT_FALSE( M_logger.isEnabled( Logger::SENSOR ) );
    M_logger.addText( 2, "dropped" );
    M_logger.addPoint( 2, 0.0, 0.0 );
    EXPECT_EQ( M_logger.pending(), "" );

    // the level bits stay: a new clock brings the records back
    M_logger.setLogFlag( &other, Logger::SYSTEM, false );
    // The call above switched SYSTEM off and only brought a clock, so this record passes by the
    // SENSOR bit set in the constructor. Its cycle, 3, comes from the new clock.
    M_logger.addText( 2, "again" );
    EXPECT_EQ( M_logger.pending(), "3 2 M again\n" );
}

TEST_F( LoggerTest, LongTextIsCutButEndsTheLine )
{
    const std::string long_text( 5000, 'a' );
    M_logger.addText( 2, "%s", long_text.c_str() );
    // The limit of 2047 characters applies to the formatted text alone; the prefix and the newline
    // come on top of it.
    EXPECT_EQ( M_logger.pending(), "57 2 M " + std::string( 2047, 'a' ) + "\n" );
}

TEST_F( LoggerTest, TextRecordsFlushBeyondThreshold )
{
    // Each record "57 2 M " + 93 characters + "\n" is 101 characters long.
    const std::string chunk( 93, 'b' );
    std::size_t written = 0;
    // Stops at the largest multiple of 101 that does not exceed the threshold, so exactly one more
    // record crosses it.
    while ( written + 101 <= Logger::FLUSH_THRESHOLD )
    {
        M_logger.addText( 2, "%s", chunk.c_str() );
        written += 101;
    }
    EXPECT_EQ( M_logger.pending().size(), written );
    EXPECT_EQ( fileText(), "" );

    M_logger.addText( 2, "%s", chunk.c_str() );
    EXPECT_EQ( M_logger.pending(), "" );
    // The record that crosses the threshold is written together with those before it, and the file
    // can be read while the logger still has it open.
    EXPECT_EQ( fileText().size(), written + 101 );
}

TEST_F( LoggerTest, DrawingsAloneNeverFlush )
{
    for ( int i = 0; i < 1000; ++i )
    {
        M_logger.addCircle( 2, 1.0, 2.0, 0.5, "red" );
    }
    // Each circle record is 32 characters, 32000 in all. The test proves something only while that
    // is more than the threshold.
    EXPECT_GT( M_logger.pending().size(), Logger::FLUSH_THRESHOLD );
    EXPECT_EQ( fileText(), "" );
    M_logger.flush();
    EXPECT_EQ( M_logger.pending(), "" );
    EXPECT_EQ( fileText().size(), 1000u * std::string( "57 2 c 1.0000 2.0000 0.5000 red\n" ).size() );
}

TEST_F( LoggerTest, DestructionWritesPendingRecords )
{
    // The inner block ends the logger's life before the file is read; no flush is called, so the
    // line can only come from the destructor.
    const std::string path = M_path + ".3";
    {
        Logger logger;
        ASSERT_TRUE( logger.open( path ) );
        logger.setLogFlag( &M_time, Logger::SYSTEM, true );
        logger.addText( Logger::SYSTEM, "bye" );
    }
    std::ifstream in( path );
    std::string line;
    std::getline( in, line );
    EXPECT_EQ( line, "57 1 M bye" );
    std::remove( path.c_str() );
}

TEST_F( LoggerTest, FlushWithoutFileDiscardsAndFailedOpenIgnoresRecords )
{
    M_logger.addText( 2, "kept until the file is lost" );
    ASSERT_NE( M_logger.pending(), "" );

    // Opening fails because the directory does not exist. The earlier file is closed all the same,
    // but the queued record stays until flush() drops it, and it never reaches the first file.
    EXPECT_FALSE( M_logger.open( "/nonexistent-dir/x/y.log" ) );
    EXPECT_FALSE( M_logger.isOpen() );
    M_logger.addText( 2, "dropped" );
    EXPECT_EQ( M_logger.pending(), "57 2 M kept until the file is lost\n" );

    M_logger.flush();
    EXPECT_EQ( M_logger.pending(), "" );
    EXPECT_EQ( fileText(), "" );
}
