#ifndef MARL_APP_REPORT_MATCH_PAGE_H
#define MARL_APP_REPORT_MATCH_PAGE_H

// The report page of one match: its figures, the timeline (play modes, score,
// goals, both sides' substitutions), one bar per opponent change from the
// change to the coach's determination to the first table the players heard,
// a table of the changes, and the own players' stamina as the coach estimated
// it, beside the truth when given. What an input left out is said on the page.

#include "app/report/match_record.h"
#include "app/report/match_result.h"
#include "app/report/stamina_record.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace marl {
namespace report {

struct MatchPage {
    std::string name;
    std::string team;
    Recording recording;
    std::vector< ChangeFollowUp > changes;
    MatchResult result;
    bool has_truth = false;
    bool has_heard = false;
    // one track per own player (trackStamina); the truth in them when given
    std::vector< StaminaTrack > stamina;
    bool has_stamina_truth = false;
    // the files the page was made from, as given
    std::vector< std::string > inputs;
};

void writeMatchPage( std::ostream & out, const MatchPage & page );

}  // namespace report
}  // namespace marl

#endif
