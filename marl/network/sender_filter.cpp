/*
 * Decides by a datagram's sender whether it is taken, and counts those refused. acceptHost() and
 * acceptOnly() replace the current rule and peer; until one is called, every sender passes.
 * check() applies the rule and writes one line per newly refused sender up to a fixed limit, and
 * reportSummary() prints the totals.
 */
#include "marl/network/sender_filter.h"

#include <algorithm>
#include <ostream>

namespace marl {

SenderFilter::SenderFilter( const std::string & owner )
    : M_owner( owner )
    , M_rule( Rule::ANY )
    , M_peer()
    , M_dropped( 0 )
    , M_dropped_senders( 0 )
{
    M_reported.reserve( MAX_REPORTED_SENDERS );
}

void
SenderFilter::acceptHost( const Endpoint & host )
{
    M_rule = Rule::HOST;
    // The port is stored too, but accepts() ignores it under this rule, so the host may answer
    // from another one.
    M_peer = host;
}

void
SenderFilter::acceptOnly( const Endpoint & peer )
{
    M_rule = Rule::EXACT;
    M_peer = peer;
}

bool
SenderFilter::accepts( const Endpoint & sender ) const
{
    switch ( M_rule )
    {
    case Rule::ANY: return true;
    case Rule::HOST: return sender.address == M_peer.address;
    case Rule::EXACT: return sender == M_peer;
    }
    return false;
}

bool
SenderFilter::check( const Endpoint & sender, const std::size_t length, std::ostream & err )
{
    if ( accepts( sender ) )
    {
        return true;
    }

    ++M_dropped;
    if ( std::find( M_reported.begin(), M_reported.end(), sender ) != M_reported.end() )
    {
        return false;
    }

    // Once the list is full, new senders raise M_dropped only. With a limit of 3 and five
    // strangers sending once each, the summary gives 5 datagrams from 3 or more senders.
    if ( M_reported.size() < MAX_REPORTED_SENDERS )
    {
        // the list was reserved for this many: no allocation here
        M_reported.push_back( sender );
        ++M_dropped_senders;
        err << M_owner << ": dropped a datagram of " << length << " bytes from " << sender << ", not "
            << ( M_rule == Rule::HOST ? "the host of " : "" ) << M_peer << "; further ones from it are only counted"
            << std::endl;
    }
    return false;
}

void
SenderFilter::reportSummary( std::ostream & err ) const
{
    if ( M_dropped == 0 )
    {
        return;
    }
    err << M_owner << ": dropped " << M_dropped << " datagrams from " << M_dropped_senders
        << ( M_reported.size() == MAX_REPORTED_SENDERS ? " or more" : "" ) << " senders other than the peer"
        << std::endl;
}

}  // namespace marl
