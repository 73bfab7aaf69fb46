// The tests' fault-injecting relay as a program, for soak runs of whole
// matches (soak.sh): it relays between a coach and a server on 127.0.0.1,
// losing a share of the datagrams in each direction.
//
//   lossy_relay SERVER_PORT SEED LOSS [LIFETIME_SEC]
//
// Prints "lossy_relay: listening on 127.0.0.1:PORT" (the port to point the
// coach at), relays until SIGTERM or SIGINT or the end of its lifetime
// (default 600 s), then prints what it did in each direction.

#include "support/udp_relay.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using marl::test::LinkCounts;
using marl::test::LinkFaults;
using marl::test::UdpRelay;

void
printCounts( const char * direction, const LinkCounts & n )
{
    std::cout << "lossy_relay: " << direction << ": " << n.received << " datagrams, " << n.dropped << " dropped"
              << std::endl;
}

}  // namespace

int
main( int argc, char ** argv )
{
    if ( argc < 4 || argc > 5 )
    {
        std::cerr << "usage: lossy_relay SERVER_PORT SEED LOSS [LIFETIME_SEC]" << std::endl;
        return 2;
    }
    const int server_port = std::atoi( argv[1] );
    const unsigned long seed = std::strtoul( argv[2], nullptr, 10 );
    LinkFaults faults;
    faults.drop = std::atof( argv[3] );
    const int lifetime_sec = ( argc == 5 ? std::atoi( argv[4] ) : 600 );
    if ( server_port <= 0 || server_port > 65535 || faults.drop < 0.0 || faults.drop > 1.0 || lifetime_sec <= 0 )
    {
        std::cerr << "lossy_relay: bad arguments" << std::endl;
        return 2;
    }

    // The signals are taken by sigwait below, not by the relay's thread.
    sigset_t stop_signals;
    sigemptyset( &stop_signals );
    sigaddset( &stop_signals, SIGTERM );
    sigaddset( &stop_signals, SIGINT );
    sigaddset( &stop_signals, SIGALRM );
    pthread_sigmask( SIG_BLOCK, &stop_signals, nullptr );

    UdpRelay relay( server_port, static_cast< std::uint32_t >( seed ), faults, faults, lifetime_sec * 1000 );
    std::cout << "lossy_relay: listening on 127.0.0.1:" << relay.port() << std::endl;

    alarm( static_cast< unsigned >( lifetime_sec ) );
    int signal = 0;
    sigwait( &stop_signals, &signal );

    printCounts( "to coach", relay.counts( UdpRelay::TO_COACH ) );
    printCounts( "to server", relay.counts( UdpRelay::TO_SERVER ) );
    return 0;
}
