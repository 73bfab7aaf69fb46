// A team's own coach on the marl framework: at each goal and at the end it prints the score and the
// player types it knows of the opponents, and writes the same to the debug log at the TEAM level.
// Its option --report_tag may also come from the --coach-config file.
#include <marl/coach/coach_agent.h>
#include <marl/common/basic_client.h>
#include <marl/common/game_mode.h>
#include <marl/common/logger.h>
#include <marl/param/cmd_line_parser.h>
#include <marl/param/param_map.h>

#include <iostream>
#include <string>

class GoalReportCoach : public marl::CoachAgent {
public:
    GoalReportCoach() { addStandardSayMessageParsers(); }

protected:
    bool initImpl( marl::CmdLineParser & cmd_parser ) override
    {
        const bool agent_ok = marl::CoachAgent::initImpl( cmd_parser );
        marl::ParamMap options( "Goal report options" );
        options.add()( "report_tag", "", &M_report_tag, "text that starts every report line." );
        readCoachConfig( options );   // from --coach-config, like the built-in options
        cmd_parser.parse( options );  // then from the command line, which wins
        if ( cmd_parser.count( "help" ) > 0 )
        {
            options.printHelp( std::cout, true );
            return false;
        }
        return agent_ok;
    }

    // Called once per new game time.
    void actionImpl() override
    {
        if ( gameMode().type() == marl::GameMode::AfterGoal && gameMode().time() != M_last_goal_time )
        {
            M_last_goal_time = gameMode().time();
            report();
        }
    }

    // Called when the run ends, maybe twice: the final score once.
    void handleExit() override
    {
        if ( !M_final_reported ) report();
        M_final_reported = true;
        marl::CoachAgent::handleExit();
    }

    // "TAG [cycle, stopped] WORD: LEFT l - r RIGHT; opponent types known: UNUM:TYPE ..."
    void report()
    {
        std::string known;
        for ( int unum = 1; unum <= 11; ++unum )
        {
            const int type = world().heteroID( world().theirSide(), unum );
            if ( type >= 0 ) known += ' ' + std::to_string( unum ) + ':' + std::to_string( type );
        }
        const marl::GameMode & mode = gameMode();
        const std::string word( mode.refereeWord() );
        std::cout << M_report_tag << ' ' << currentTime() << ' ' << word << ": " << world().leftTeamName() << ' '
                  << mode.scoreLeft() << " - " << mode.scoreRight() << ' ' << world().rightTeamName()
                  << "; opponent types known:" << ( known.empty() ? " none" : known ) << std::endl;
        marl::dlog.addText( marl::Logger::TEAM, "%s %d - %d, opponent types known:%s", word.c_str(), mode.scoreLeft(),
                            mode.scoreRight(), known.c_str() );
    }

private:
    std::string M_report_tag = "score";
    marl::GameTime M_last_goal_time;
    bool M_final_reported = false;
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
