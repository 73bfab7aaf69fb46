// A team's own coach on the marl framework, made of an ability of its own: at each goal and at the end of
// the match it prints the score and the player types it knows of the opponents, and writes the same to
// the debug log at the TEAM level. The ability's option --report_tag (listed in --help under "Goal
// report options") may also come from the --coach-config file.
#include <marl/coach/agent/coach_ability.h>
#include <marl/coach/agent/coach_agent.h>
#include <marl/client/basic_client.h>
#include <marl/common/game_mode.h>
#include <marl/common/logger.h>
#include <marl/param/param_map.h>

#include <iostream>
#include <memory>
#include <string>

// The ability: it hears the coach's events and keeps its option.
class GoalReport : public marl::CoachAbility {
public:
    // coach outlives the ability (it owns it).
    explicit GoalReport( const marl::CoachAgent & coach )
        : M_coach( coach )
    {}

    const char * name() const override { return "Goal report"; }

    void registerOptions( marl::ParamMap & options ) override
    {
        options.add()( "report_tag", "", &M_report_tag, "text that starts every report line." );
    }

    void decide() override {}

    void onGoal( const marl::SideID, const marl::GameMode & mode ) override { report( mode ); }

    // The server ends a match with time_up, then time_over: the final score once.
    void onPlayModeChanged( const marl::GameMode & mode ) override
    {
        if ( mode.type() == marl::GameMode::TimeOver && !M_final_reported )
        {
            M_final_reported = true;
            report( mode );
        }
    }

private:
    // "TAG [cycle, stopped] WORD: LEFT l - r RIGHT; opponent types known: UNUM:TYPE ..."
    void report( const marl::GameMode & mode ) const
    {
        const marl::GlobalWorldModel & world = M_coach.world();
        std::string known;
        for ( int unum = 1; unum <= 11; ++unum )
        {
            const int type = world.heteroID( world.theirSide(), unum );
            if ( type >= 0 ) known += ' ' + std::to_string( unum ) + ':' + std::to_string( type );
        }
        const std::string word( mode.refereeWord() );
        std::cout << M_report_tag << ' ' << M_coach.currentTime() << ' ' << word << ": " << world.leftTeamName() << ' '
                  << mode.scoreLeft() << " - " << mode.scoreRight() << ' ' << world.rightTeamName()
                  << "; opponent types known:" << ( known.empty() ? " none" : known ) << std::endl;
        M_coach.logger().addText( marl::Logger::TEAM, "%s %d - %d, opponent types known:%s", word.c_str(),
                                  mode.scoreLeft(), mode.scoreRight(), known.c_str() );
    }

    const marl::CoachAgent & M_coach;
    std::string M_report_tag = "score";
    bool M_final_reported = false;
};

// The coach: its ability, and the players heard.
class GoalReportCoach : public marl::CoachAgent {
public:
    GoalReportCoach()
    {
        addAbility( std::make_unique< GoalReport >( *this ) );
        addStandardSayMessageParsers();
    }

protected:
    // Called once per new game time, after the abilities decided.
    void actionImpl() override {}
};

int
main( int argc, char ** argv )
{
    marl::BasicClient client;
    GoalReportCoach coach;
    if ( !coach.init( &client, argc, argv ) ) return 1;
    client.run( &coach );
    return coach.exitStatus();
}
