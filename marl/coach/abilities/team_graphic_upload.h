#ifndef MARL_COACH_ABILITIES_TEAM_GRAPHIC_UPLOAD_H
#define MARL_COACH_ABILITIES_TEAM_GRAPHIC_UPLOAD_H

#include "marl/coach/agent/coach_ability.h"
#include "marl/common/team_graphic.h"

#include <functional>
#include <string>

namespace marl {

class CoachAgent;
class ParamMap;
template < typename Owner >
class ParamField;

// Uploads the own team's logo before kick-off: the XPM file of the option
// team_graphic_file, or the framework's default logo, cut into 8 x 8 tiles
// and sent as many a decision as max_team_graphic_per_cycle lets through,
// highest tile first, until the server has acknowledged every tile. Acts
// when the option use_team_graphic is on; a logo that cannot be loaded is
// reported and the coach plays without one.
class TeamGraphicUpload : public CoachAbility {
public:
    // coach outlives the ability (it owns it).
    explicit TeamGraphicUpload( CoachAgent & coach );

    const char * name() const override { return "Logo upload"; }
    // use_team_graphic, team_graphic_file
    void registerOptions( ParamMap & options ) override;
    // Loads the logo when the option asks for it.
    bool init() override;
    void decide() override;

    // the own team's logo; empty unless use_team_graphic is on
    const TeamGraphic & teamGraphic() const { return M_team_graphic; }

    // Sends the tiles of graphic that acknowledged() refuses, highest key
    // first, through send() until send() gives false. Returns the number sent.
    static int sendTiles( const TeamGraphic & graphic,
                          const std::function< bool( const TeamGraphic::Index & ) > & acknowledged,
                          const std::function< bool( int, int ) > & send );

private:
    // Uploads the tiles not yet acknowledged, as many as the agent lets
    // through in this coach time, and prints the count.
    void sendTeamGraphic();

    // the ability's options: their members, defaults and meanings
    static const ParamField< TeamGraphicUpload > OPTIONS[];

    CoachAgent & M_coach;
    bool M_use_team_graphic;          // the option use_team_graphic
    std::string M_team_graphic_file;  // the option team_graphic_file
    TeamGraphic M_team_graphic;
};

}  // namespace marl

#endif
