// A team's own coach composed of the framework's abilities: it gives its players their types before
// kick-off and tells them the opponents' types, like sample_coach, and follows the match through the
// framework's events. The framework's own report lines are turned off; at the end the coach prints
// its report: goals, every player type change of both sides, the opponents' types it determined and
// announced, and the say messages it heard from its players, counted by kind.
#include <marl/coach/agent/coach_agent.h>
#include <marl/coach/abilities/opponent_type_announcement.h>
#include <marl/coach/abilities/player_type_assignment.h>
#include <marl/client/basic_client.h>
#include <marl/common/game_mode.h>

#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

class TeamReportCoach : public marl::CoachAgent {
public:
    TeamReportCoach()
        : M_announcement( addAbility( std::make_unique< marl::OpponentTypeAnnouncement >( *this ) ) )
    {
        addAbility( std::make_unique< marl::PlayerTypeAssignment >( *this ) );
        addStandardSayMessageParsers();  // hear the own players
    }

protected:
    void actionImpl() override {}  // the abilities do the work

    void onGoal( const marl::SideID scorer, const marl::GameMode & mode ) override
    {
        M_events << "goal " << ( scorer == world().ourSide() ? "for us" : "against us" ) << " at "
                 << mode.time().cycle() << ": " << mode.scoreLeft() << " - " << mode.scoreRight() << '\n';
    }

    void onPlayerTypeChanged( const marl::SideID side, const int unum, const int type ) override
    {
        M_events << ( side == world().ourSide() ? "our player " : "their player " ) << unum << " changed type"
                 << ( type >= 0 ? " to " + std::to_string( type ) : std::string() ) << " at " << currentTime().cycle()
                 << '\n';
    }

    void onOpponentTypeDetermined( const int unum, const int type, const double /*lost_type_risk*/,
                                   const marl::GameTime & time ) override
    {
        M_events << "their player " << unum << " has type " << type << " (seen at " << time.cycle() << ")\n";
    }

    void onSayMessageHeard( const char kind, const int /*sender*/, const marl::GameTime & /*time*/ ) override
    {
        ++M_heard[kind];
    }

    void onPlayModeChanged( const marl::GameMode & mode ) override
    {
        // the end may be heard in two words (time_up, time_over): one report
        if ( mode.isGameEndMode() && !M_reported ) printReport();
    }

private:
    void printReport()
    {
        M_reported = true;
        std::cout << "== team report of " << config().teamName() << '\n' << M_events.str();
        std::cout << "substitutions after kick-off: ours " << world().substitutionCount( world().ourSide() )
                  << ", theirs " << world().substitutionCount( world().theirSide() ) << '\n';
        std::cout << "opponent types announced:";
        for ( int unum = 1; unum <= 11; ++unum )
        {
            std::cout << ' ' << unum << ':' << M_announcement.lastAnnouncedTypes()[unum - 1];
        }
        std::cout << "\nsay messages heard by kind:";
        for ( const auto & kind : M_heard ) std::cout << ' ' << kind.first << '=' << kind.second;
        std::cout << std::endl;
    }

    marl::OpponentTypeAnnouncement & M_announcement;
    std::ostringstream M_events;
    std::map< char, int > M_heard;
    bool M_reported = false;
};

int
main( int argc, char ** argv )
{
    marl::BasicClient client;
    TeamReportCoach coach;
    coach.setReportStream( nullptr );                    // only this coach's own report on standard output
    if ( !coach.init( &client, argc, argv ) ) return 1;  // a bad option, or --help
    client.run( &coach );
    return coach.exitStatus();
}
