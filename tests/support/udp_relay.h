#ifndef MARL_TESTS_SUPPORT_UDP_RELAY_H
#define MARL_TESTS_SUPPORT_UDP_RELAY_H

// A fault-injecting UDP relay between a coach and a server, all on 127.0.0.1,
// for end-to-end tests. The coach is pointed at port(); the relay mirrors the
// server's two ports: what the server sends from its init port reaches the
// coach from port(), what it sends from the port it keeps for the coach
// reaches the coach from a second port of the relay, and the coach's
// datagrams go back the same way. So the coach sees the relay exactly as it
// would see the server.
//
// Each direction has its own faults: drop a share of datagrams, send some
// twice, hold some back behind the next one, delay some, and drop the first
// datagram whose text holds a given pattern (compressed datagrams are
// inflated to be matched). Every decision comes from a generator seeded with
// the relay's seed and the direction, drawn the same number of times for each
// datagram: the n-th datagram of a direction meets the same fate in every run
// with that seed. The relay runs on a thread of its own, polls with a short
// time-out and stops when destroyed or after its lifetime.

#include "support/loopback_socket.h"

#include "marl/compression/gzcompressor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace marl {
namespace test {

// The faults of one direction. Shares are probabilities per datagram.
struct LinkFaults {
    double drop = 0.0;
    double duplicate = 0.0;
    double reorder = 0.0;  // held back until the next datagram has gone (or hold_msec)
    double delay = 0.0;    // held for delay_msec, past a cycle of the server
    int hold_msec = 40;
    int delay_msec = 150;
    // each pattern drops the first datagram whose text contains it, once
    std::vector< std::string > drop_patterns;
};

// What the relay did in one direction.
struct LinkCounts {
    long received = 0;
    long dropped = 0;
    long dropped_by_pattern = 0;
    long duplicated = 0;
    long reordered = 0;
    long delayed = 0;
};

class UdpRelay {
public:
    enum Direction { TO_COACH = 0, TO_SERVER = 1 };

private:
    using Clock = std::chrono::steady_clock;

    struct Held {
        Clock::time_point release;
        bool until_next;  // released once a later datagram has gone
        int from_fd;
        std::uint16_t to_port;
        std::string data;
    };

    struct Link {
        LinkFaults faults;
        std::mt19937 rng;
        std::vector< bool > pattern_used;
        std::deque< Held > held;
        LinkCounts counts;
    };

    const int M_server_port;
    int M_init_fd;       // the coach sends its init here: port()
    int M_dedicated_fd;  // the coach's second peer, mirroring the server's own port for it
    int M_server_fd;     // the relay's face towards the server
    std::atomic< int > M_coach_port;
    std::atomic< int > M_server_dedicated_port;
    Link M_links[2];
    mutable std::mutex M_mutex;  // guards M_links' counts for readers
    std::atomic< bool > M_stop;
    const Clock::time_point M_end;
    std::thread M_thread;

    // The text of a datagram: inflated when it is a zlib stream.
    static std::string textOf( const std::string & data )
    {
        if ( !data.empty() && isZlibStream( data.data(), static_cast< int >( data.size() ) ) )
        {
            GZDecompressor decompressor;
            std::string text;
            decompressor.decompress( data.data(), static_cast< int >( data.size() ), text );
            if ( !text.empty() ) return text;
        }
        return data;
    }

    // Decides the fate of one datagram and sends, holds or drops it.
    void pass( const Direction direction, const int from_fd, const int to_port, const std::string & data )
    {
        Link & link = M_links[direction];
        std::uniform_real_distribution< double > uniform( 0.0, 1.0 );
        // always four draws, so the n-th datagram's fate depends on n only
        const double drop = uniform( link.rng );
        const double duplicate = uniform( link.rng );
        const double reorder = uniform( link.rng );
        const double delay = uniform( link.rng );

        std::lock_guard< std::mutex > lock( M_mutex );
        ++link.counts.received;
        if ( !link.faults.drop_patterns.empty() )
        {
            const std::string text = textOf( data );
            for ( std::size_t i = 0; i < link.faults.drop_patterns.size(); ++i )
            {
                if ( !link.pattern_used[i] && text.find( link.faults.drop_patterns[i] ) != std::string::npos )
                {
                    link.pattern_used[i] = true;
                    ++link.counts.dropped_by_pattern;
                    return;
                }
            }
        }
        if ( drop < link.faults.drop )
        {
            ++link.counts.dropped;
            return;
        }
        const int copies = ( duplicate < link.faults.duplicate ? 2 : 1 );
        link.counts.duplicated += copies - 1;
        const Clock::time_point now = Clock::now();
        for ( int c = 0; c < copies; ++c )
        {
            if ( delay < link.faults.delay )
            {
                ++link.counts.delayed;
                link.held.push_back( { now + std::chrono::milliseconds( link.faults.delay_msec ), false, from_fd,
                                       static_cast< std::uint16_t >( to_port ), data } );
            }
            else if ( reorder < link.faults.reorder )
            {
                ++link.counts.reordered;
                link.held.push_back( { now + std::chrono::milliseconds( link.faults.hold_msec ), true, from_fd,
                                       static_cast< std::uint16_t >( to_port ), data } );
            }
            else
            {
                sendToLoopback( from_fd, to_port, data );
                releaseHeld( link, true );
            }
        }
    }

    // Sends the held datagrams that are due; after_send also frees the ones
    // waiting for a later datagram to overtake them.
    void releaseHeld( Link & link, const bool after_send )
    {
        const Clock::time_point now = Clock::now();
        for ( auto it = link.held.begin(); it != link.held.end(); )
        {
            if ( now >= it->release || ( after_send && it->until_next ) )
            {
                sendToLoopback( it->from_fd, it->to_port, it->data );
                it = link.held.erase( it );
            }
            else
            {
                ++it;
            }
        }
    }

    void receiveOn( const int fd )
    {
        char buf[65536];
        sockaddr_in from;
        socklen_t size = sizeof( from );
        const ssize_t n =
            ::recvfrom( fd, buf, sizeof( buf ), MSG_DONTWAIT, reinterpret_cast< sockaddr * >( &from ), &size );
        if ( n < 0 )
        {
            return;
        }
        const std::string data( buf, static_cast< std::size_t >( n ) );
        const int sender_port = ntohs( from.sin_port );
        if ( fd == M_server_fd )
        {
            const int coach_port = M_coach_port.load();
            if ( coach_port == 0 ) return;
            if ( sender_port == M_server_port )
            {
                pass( TO_COACH, M_init_fd, coach_port, data );
            }
            else
            {
                M_server_dedicated_port = sender_port;
                pass( TO_COACH, M_dedicated_fd, coach_port, data );
            }
            return;
        }
        M_coach_port = sender_port;
        if ( fd == M_init_fd )
        {
            pass( TO_SERVER, M_server_fd, M_server_port, data );
        }
        else if ( M_server_dedicated_port.load() != 0 )
        {
            pass( TO_SERVER, M_server_fd, M_server_dedicated_port.load(), data );
        }
    }

    void serve()
    {
        while ( !M_stop.load() && Clock::now() < M_end )
        {
            pollfd fds[3] = { { M_init_fd, POLLIN, 0 }, { M_dedicated_fd, POLLIN, 0 }, { M_server_fd, POLLIN, 0 } };
            if ( ::poll( fds, 3, 2 ) > 0 )
            {
                for ( const pollfd & p : fds )
                {
                    if ( p.revents & POLLIN ) receiveOn( p.fd );
                }
            }
            std::lock_guard< std::mutex > lock( M_mutex );
            for ( Link & link : M_links )
            {
                releaseHeld( link, false );
            }
        }
    }

public:
    // A relay to the server listening on 127.0.0.1:server_port, running for at
    // most lifetime_msec.
    UdpRelay( const int server_port, const std::uint32_t seed, const LinkFaults & to_coach,
              const LinkFaults & to_server, const int lifetime_msec = 60000 )
        : M_server_port( server_port )
        , M_init_fd( openLoopbackSocket() )
        , M_dedicated_fd( openLoopbackSocket() )
        , M_server_fd( openLoopbackSocket() )
        , M_coach_port( 0 )
        , M_server_dedicated_port( 0 )
        , M_stop( false )
        , M_end( Clock::now() + std::chrono::milliseconds( lifetime_msec ) )
    {
        const LinkFaults * faults[2] = { &to_coach, &to_server };
        for ( int d = 0; d < 2; ++d )
        {
            M_links[d].faults = *faults[d];
            M_links[d].rng.seed( seed * 2u + static_cast< std::uint32_t >( d ) );
            M_links[d].pattern_used.assign( faults[d]->drop_patterns.size(), false );
        }
        M_thread = std::thread( &UdpRelay::serve, this );
    }

    ~UdpRelay()
    {
        M_stop = true;
        M_thread.join();
        ::close( M_init_fd );
        ::close( M_dedicated_fd );
        ::close( M_server_fd );
    }

    UdpRelay( const UdpRelay & ) = delete;
    UdpRelay & operator=( const UdpRelay & ) = delete;

    // Where the coach sends its init.
    int port() const { return portOf( M_init_fd ); }

    // The coach's port; 0 until it has sent something.
    int coachPort() const { return M_coach_port.load(); }

    // The port the server keeps for the coach; 0 until it has used it.
    int serverDedicatedPort() const { return M_server_dedicated_port.load(); }

    LinkCounts counts( const Direction direction ) const
    {
        std::lock_guard< std::mutex > lock( M_mutex );
        return M_links[direction].counts;
    }
};

}  // namespace test
}  // namespace marl

#endif
