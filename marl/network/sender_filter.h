#ifndef MARL_NETWORK_SENDER_FILTER_H
#define MARL_NETWORK_SENDER_FILTER_H

#include "marl/network/endpoint.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace marl {

// Decides whose datagrams a socket's owner takes. A peer is either a host
// (any port of that address: a server that has not answered yet and will
// answer from a port of its own) or one exact address and port. Everything
// else is dropped: the first drop from each sender is reported in one line,
// later ones are only counted, so a flood cannot fill the error stream; the
// count is reported once by reportSummary(). Until a rule is set every sender
// is taken. Memory stays bounded whatever the number of senders.
class SenderFilter {
private:
    // senders whose first drop was reported; at most this many are remembered
    static constexpr std::size_t MAX_REPORTED_SENDERS = 32;

    const std::string M_owner;  // starts every report line
    enum class Rule { ANY, HOST, EXACT } M_rule;
    Endpoint M_peer;
    std::vector< Endpoint > M_reported;
    long M_dropped;
    long M_dropped_senders;  // counted up to MAX_REPORTED_SENDERS, then "or more"

public:
    // owner names who drops, e.g. "practice_server: coach l".
    explicit SenderFilter( const std::string & owner );

    // Takes datagrams from any port of host.address only.
    void acceptHost( const Endpoint & host );

    // Takes datagrams from exactly peer only.
    void acceptOnly( const Endpoint & peer );

    bool accepts( const Endpoint & sender ) const;

    // Whether a datagram of length bytes from sender is taken. A drop is
    // counted and, the first time for that sender, reported on err in one
    // line naming the sender and the length.
    bool check( const Endpoint & sender, const std::size_t length, std::ostream & err );

    long dropped() const { return M_dropped; }

    // One line with the number of datagrams dropped and of their senders;
    // nothing when none was dropped.
    void reportSummary( std::ostream & err ) const;
};

}  // namespace marl

#endif
