/*
 * Checks which datagram senders a SenderFilter accepts and how it reports the ones it drops. The
 * tests set a rule, pass made-up sender endpoints to check() and read the report lines from a
 * string stream, so no socket is involved. Dropping has two outputs: a line at a sender's first
 * drop, and a summary of the totals on request.
 */
#include "marl/network/sender_filter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using marl::Endpoint;
using marl::SenderFilter;

Endpoint
endpoint( const std::uint32_t address, const std::uint16_t port )
{
    Endpoint e;
    e.address = address;
    e.port = port;
    return e;
}

// Addresses are plain numbers with the first octet in the highest byte: 0x7f is 127.
const std::uint32_t LOOPBACK = 0x7f000001;  // 127.0.0.1
const std::uint32_t OTHER_HOST = 0x7f000002;

int
lineCount( const std::string & text )
{
    int lines = 0;
    // The comparison adds 1 for a newline and 0 for other characters.
    for ( const char c : text ) lines += ( c == '\n' );
    return lines;
}

TEST( SenderFilterTest, EachRuleTakesItsSendersOnly )
{
    const Endpoint server = endpoint( LOOPBACK, 6002 );
    const Endpoint answering = endpoint( LOOPBACK, 40001 );
    // The host rule compares addresses alone, so port 40001 passes although the rule was set with
    // 6002. The exact rule needs both address and port to match.
    const struct {
        const char * rule;
        Endpoint sender;
        bool taken;
    } cases[] = {
        { "any", endpoint( OTHER_HOST, 1 ), true },        { "host", server, true },     { "host", answering, true },
        { "host", endpoint( OTHER_HOST, 6002 ), false },   { "exact", answering, true }, { "exact", server, false },
        { "exact", endpoint( OTHER_HOST, 40001 ), false },
    };
    for ( const auto & c : cases )
    {
        // A new filter for each case starts the drop count at 0. With the rule "any" neither
        // setter is called, and an unrestricted filter takes every sender.
        SenderFilter filter( "test" );
        const std::string rule( c.rule );
        if ( rule == "host" ) filter.acceptHost( server );
        if ( rule == "exact" ) filter.acceptOnly( answering );
        std::ostringstream err;
        EXPECT_EQ( filter.check( c.sender, 10, err ), c.taken ) << rule << " " << c.sender;
        EXPECT_EQ( filter.dropped(), c.taken ? 0 : 1 ) << rule;
        EXPECT_EQ( lineCount( err.str() ), c.taken ? 0 : 1 ) << err.str();
    }
}

TEST( SenderFilterTest, FirstDropOfEachSenderIsReportedTheRestCounted )
{
    SenderFilter filter( "BasicClient" );
    filter.acceptOnly( endpoint( LOOPBACK, 40001 ) );

    std::ostringstream err;
    // A hundred drops from one sender must yield a single line, so a flood of datagrams cannot
    // flood the log.
    for ( int i = 0; i < 100; ++i )
    {
        EXPECT_FALSE( filter.check( endpoint( LOOPBACK, 5555 ), 25, err ) );
    }
    // Another port on the same address counts as another sender and gets a line of its own.
    EXPECT_FALSE( filter.check( endpoint( LOOPBACK, 5556 ), 8000, err ) );
    EXPECT_TRUE( filter.check( endpoint( LOOPBACK, 40001 ), 12, err ) );
    EXPECT_EQ( err.str(), "BasicClient: dropped a datagram of 25 bytes from 127.0.0.1:5555, not 127.0.0.1:40001;"
                          " further ones from it are only counted\n"
                          "BasicClient: dropped a datagram of 8000 bytes from 127.0.0.1:5556, not 127.0.0.1:40001;"
                          " further ones from it are only counted\n" );

    std::ostringstream summary;
    filter.reportSummary( summary );
    // The total is 100 + 1 = 101. The accepted datagram from port 40001 is not part of it.
    EXPECT_EQ( summary.str(), "BasicClient: dropped 101 datagrams from 2 senders other than the peer\n" );
}

TEST( SenderFilterTest, BeforeTheServerAnswersTheHostIsNamed )
{
    SenderFilter filter( "BasicClient" );
    filter.acceptHost( endpoint( LOOPBACK, 6002 ) );
    std::ostringstream err;
    // The port matches but the address does not, and the report says "not the host of" because
    // this rule ignores ports.
    EXPECT_FALSE( filter.check( endpoint( OTHER_HOST, 6002 ), 7, err ) );
    EXPECT_EQ( err.str(),
               "BasicClient: dropped a datagram of 7 bytes from 127.0.0.2:6002, not the host of 127.0.0.1:6002;"
               " further ones from it are only counted\n" );
}

TEST( SenderFilterTest, ManySendersGiveBoundedReports )
{
    SenderFilter filter( "x" );
    filter.acceptOnly( endpoint( LOOPBACK, 1 ) );
    std::ostringstream err;
    // Ports 2 to 1001 make 1000 different senders. Lines stop after 32 of them while the drop
    // count goes on, which is why the summary gives an exact 1000 but only "32 or more" senders.
    for ( std::uint16_t port = 2; port < 1002; ++port )
    {
        filter.check( endpoint( LOOPBACK, port ), 1, err );
    }
    EXPECT_EQ( lineCount( err.str() ), 32 );
    std::ostringstream summary;
    filter.reportSummary( summary );
    EXPECT_EQ( summary.str(), "x: dropped 1000 datagrams from 32 or more senders other than the peer\n" );
}

TEST( SenderFilterTest, NothingDroppedNothingSummarised )
{
    SenderFilter filter( "x" );
    std::ostringstream summary;
    filter.reportSummary( summary );
    // A filter that dropped nothing stays silent, rather than printing a line with zeros.
    EXPECT_EQ( summary.str(), "" );
}

}  // namespace
