/*
 * Writes one match as a self-contained HTML report, with tables and SVG charts sent straight to an
 * output stream. writeMatchPage sets the order of the sections, and each section reads the same
 * const MatchPage, so the writers share no mutable state and pass nothing on to each other. Within
 * a chart, Scale objects turn cycles and values into pixels, and the same Scale goes to the marks
 * and to their axis, which keeps the two aligned. The has_truth, has_heard and has_stamina_truth
 * flags of the page decide which columns, labels and lines appear, and the notes at the top tell
 * the reader what was left out.
 */
#include "app/report/match_page.h"

#include "app/report/html_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

namespace marl {
namespace report {

namespace {

// How the timeline fills the time after a referee's call, by the call's first
// letters; the first entry that matches holds.
struct ModeKind {
    // Compared with the beginning of the call's name only, so side suffixes such as the one in
    // "kick_off_l" need no entries of their own.
    const char * prefix;
    // Also the key by which the legend merges entries: those with equal labels give one legend
    // line, drawn with the fill of the first, so entries that share a label must share a fill too.
    const char * label;
    const char * fill;
};

// Order matters here: the empty prefix at the end matches whatever is left, so a new kind has to
// stand before it.
const ModeKind MODE_KINDS[] = {
    { "play_on", "play on", fill::LIGHT },
    { "kick_off", "kick-off", fill::DARK },
    { "goal_l_", "kick-off", fill::DARK },
    { "goal_r_", "kick-off", fill::DARK },
    { "before_kick_off", "stopped (before kick-off, half time, drop ball, end)", fill::DOTS },
    { "half_time", "stopped (before kick-off, half time, drop ball, end)", fill::DOTS },
    { "time_", "stopped (before kick-off, half time, drop ball, end)", fill::DOTS },
    { "drop_ball", "stopped (before kick-off, half time, drop ball, end)", fill::DOTS },
    { "", "set play (kick-in, corner, goal kick, free kick, offside, ...)", fill::HATCH },
};

// Returns a reference into the static table, so it stays valid for the whole run. "goal_l_2" meets
// "goal_l_" and counts as a kick-off, while "goal_kick_l" differs from it at the sixth letter and
// falls through to the set plays.
const ModeKind &
modeKind( const std::string & mode )
{
    for ( const ModeKind & kind : MODE_KINDS )
    {
        // compare looks at no more than the prefix's length of mode; a mode shorter than the
        // prefix compares unequal and does not match.
        if ( mode.compare( 0, std::strlen( kind.prefix ), kind.prefix ) == 0 ) return kind;
    }
    return MODE_KINDS[std::size( MODE_KINDS ) - 1];
}

// The page's plots share a width; labels stand left of PLOT_LEFT.
constexpr double WIDTH = 1000;
// The 140 pixels to the left hold the row labels, which end 8 pixels short of this edge.
constexpr double PLOT_LEFT = 140;
// Leaves 840 pixels for the cycles and a margin of 20 at the right.
constexpr double PLOT_RIGHT = 980;

// A missing value becomes "-". The stream's default format drops trailing zeros, so a median of 3
// prints as "3" and one of 2.5 as "2.5", where std::to_string would give six decimals.
std::string
latencyText( const std::optional< double > & v )
{
    if ( !v ) return "-";
    std::ostringstream os;
    os << *v;
    return os.str();
}

// Writes the two-column summary table. Rows whose data is missing are either left out, as the
// verdicts and told latencies are, or show "-" or "none".
void
writeFigures( std::ostream & out, const MatchPage & page )
{
    const MatchResult & r = page.result;
    const Recording & rec = page.recording;
    out << "<h2>Figures</h2>\n<table>\n";
    // Both cells are escaped here, so callers pass plain text and must not escape it themselves.
    const auto row = [&out]( const std::string & what, const std::string & value ) {
        out << "<tr><td>" << escapeHtml( what ) << "</td><td>" << escapeHtml( value ) << "</td></tr>\n";
    };
    row( "score (" + page.team + " : opponents)",
         std::to_string( r.goals_for ) + " : " + std::to_string( r.goals_against ) );
    row( "last cycle", std::to_string( rec.last_cycle ) );
    row( "logo tiles acknowledged", std::to_string( rec.tiles_acknowledged ) );
    row( "freeform messages accepted", std::to_string( rec.freeform_accepted ) );
    row( "refused commands", std::to_string( r.refused ) );
    std::string own;
    for ( const Substitution & s : rec.substitutions )
    {
        if ( s.side != rec.our_side ) continue;
        // Builds a list such as "7→3, 9→5"; the separator goes before each item but the first, so
        // none trails at the end.
        own += ( own.empty() ? "" : ", " ) + std::to_string( s.unum ) + "\u2192" + std::to_string( s.type );
    }
    row( "own substitutions (player\u2192type)", own.empty() ? "none" : own );
    // The figure is r.changes in both cases; only the label says where the count comes from.
    row( page.has_truth ? "opponent type changes (truth)" : "opponent type changes (as the coach was told)",
         std::to_string( r.changes ) );
    row( "determined", std::to_string( r.determined ) );
    // The split is written only if a count of wrong determinations exists. With 5 changes, 4
    // determined and 1 wrong it reads "3 / 1 / 1": right is 4 - 1, not made is 5 - 4.
    if ( r.wrong )
    {
        row( "right / wrong / not made", std::to_string( r.determined - *r.wrong ) + " / " + std::to_string( *r.wrong )
                                             + " / " + std::to_string( r.changes - r.determined ) );
    }
    row( "inference latency median / worst (cycles)",
         latencyText( median( r.inference ) ) + " / " + latencyText( largest( r.inference ) ) );
    if ( page.has_heard )
    {
        row( "told latency median / worst (cycles)",
             latencyText( median( r.told ) ) + " / " + latencyText( largest( r.told ) ) );
    }
    out << "</table>\n";
}

// The cycles at which markers of one row stand, with the text of each: the
// substitutions of one side grouped by cycle.
std::map< int, std::string >
substitutionMarks( const Recording & rec, const char side )
{
    // The pointers refer to elements of rec.substitutions, which outlives this map. A group is
    // created by its first push_back, so none is empty and front() below is defined.
    std::map< int, std::vector< const Substitution * > > by_cycle;
    for ( const Substitution & s : rec.substitutions )
    {
        if ( s.side == side ) by_cycle[s.cycle].push_back( &s );
    }
    std::map< int, std::string > marks;
    for ( const auto & entry : by_cycle )
    {
        const Substitution & s = *entry.second.front();
        // One substitution gives "7→3", or just "7" when its type is negative, which stands for a
        // type that is not known. Several in one cycle would overprint each other, so they
        // collapse to a count such as "3 players".
        marks[entry.first] = entry.second.size() > 1 ? std::to_string( entry.second.size() ) + " players"
                                                     : std::to_string( s.unum )
                                                           + ( s.type >= 0 ? "\u2192" + std::to_string( s.type ) : "" );
    }
    return marks;
}

// Walks the referee's calls in their stored order and draws a rectangle for each stretch between
// them, filled according to the mode in force during it. The time before the first call counts as
// before_kick_off.
void
writePlayModeBand( std::ostream & out, const Recording & rec, const Scale & x, const double top, const double height )
{
    std::string mode = "before_kick_off";
    int from = 0;
    // Draws the stretch from the last change of mode up to the given cycle. Empty stretches are
    // skipped, so when two calls fall on one cycle only the later one shows.
    const auto span = [&]( const int to ) {
        if ( to <= from ) return;
        out << "<rect x=\"" << x( from ) << "\" y=\"" << top << "\" width=\"" << x( to ) - x( from ) << "\" height=\""
            << height << "\" fill=\"" << modeKind( mode ).fill << "\"><title>" << escapeHtml( mode ) << " from cycle "
            << from << "</title></rect>\n";
    };
    for ( const RefereeCall & call : rec.calls )
    {
        // The stretch that ends here still belongs to the old mode, so it must be drawn before
        // from and mode are updated. With calls kick_off_l at 0 and play_on at 5 and a last cycle
        // of 100, the first draws nothing, the second draws 0 to 5 as kick-off, and the closing
        // span draws 5 to 100 as play on.
        span( call.cycle );
        // The start moves only forward, so a call with an earlier cycle changes the mode without
        // making stretches overlap.
        if ( call.cycle > from ) from = call.cycle;
        mode = call.mode;
    }
    // No call ends the last stretch, so it is closed at the end of the recording.
    span( rec.last_cycle );
    // The frame comes after the fills because SVG paints in document order and they would
    // otherwise cover its inner edge.
    out << "<rect x=\"" << x.from << "\" y=\"" << top << "\" width=\"" << x.to - x.from << "\" height=\"" << height
        << "\" fill=\"none\" stroke=\"#111\"/>\n";
}

// Draws the score of each side as a staircase, then a triangle with the running score at each
// goal. The triangles come in a second pass so that they lie on top of both lines.
void
writeScore( std::ostream & out, const Recording & rec, const Scale & x, const Scale & y )
{
    for ( const char side : { 'l', 'r' } )
    {
        const bool ours = ( side == rec.our_side );
        std::ostringstream path;
        int goals = 0;
        path << "M" << x( 0 ) << ' ' << y( 0 );
        for ( const Goal & g : rec.goals )
        {
            // Each goal record carries the score of both sides after it. A goal that leaves this
            // side's score unchanged adds no step, and the next horizontal stroke simply runs past
            // it.
            const int now = ( side == 'l' ? g.score_l : g.score_r );
            if ( now == goals ) continue;
            // Runs level at the old score up to the goal's cycle, then goes straight up to the new
            // one. With 1:0 at cycle 100 and 1:1 at 300, the left side steps at 100 and the right
            // side at 300.
            path << " H" << x( g.cycle ) << " V" << y( now );
            goals = now;
        }
        // Carries the final score to the end of the recording; with no goals this is the whole
        // line, flat at zero.
        path << " H" << x( rec.last_cycle );
        // Our line is thick and solid, the other thin and dashed, so both can be told apart where
        // the scores are level and the lines coincide.
        out << "<path d=\"" << path.str() << "\" fill=\"none\" stroke=\"#111\" stroke-width=\"" << ( ours ? 2.5 : 1.5 )
            << "\"" << ( ours ? "" : " stroke-dasharray=\"6 3\"" ) << "/>\n";
    }
    for ( const Goal & g : rec.goals )
    {
        // Places the marker on the line of the side that g.side names, at its score after the
        // goal.
        const int goals = ( g.side == 'l' ? g.score_l : g.score_r );
        const double gx = x( g.cycle );
        const double gy = y( goals );
        // The tip is 7 pixels above the score line and the base 1 below it. The text gives left
        // before right, unlike the figures table, which puts our goals first.
        out << "<path d=\"M" << gx << ' ' << gy - 7 << " l5 8 h-10 z\" fill=\""
            << ( g.side == rec.our_side ? fill::DARK : "#fff" ) << "\" stroke=\"#111\"><title>goal at cycle " << g.cycle
            << "</title></path>\n<text x=\"" << gx << "\" y=\"" << gy - 10
            << "\" text-anchor=\"middle\" font-size=\"10\">" << g.score_l << ':' << g.score_r << "</text>\n";
    }
}

// Draws a dotted guide line with one marker per cycle that had substitutions of the given side:
// filled circles for our team, hollow squares for the opponents, matching the legend in
// writeTimeline.
void
writeSubstitutionRow( std::ostream & out, const Recording & rec, const char side, const Scale & x, const double y,
                      const bool ours )
{
    out << "<line x1=\"" << x.from << "\" y1=\"" << y << "\" x2=\"" << x.to << "\" y2=\"" << y
        << "\" stroke=\"#999\" stroke-dasharray=\"2 3\"/>\n";
    // Labels alternate above and below the line, because changes often come close together and
    // neighbouring texts would run into each other.
    bool above = true;
    for ( const auto & mark : substitutionMarks( rec, side ) )
    {
        const double mx = x( mark.first );
        if ( ours )
        {
            out << "<circle cx=\"" << mx << "\" cy=\"" << y << "\" r=\"5\" fill=\"" << fill::DARK << "\"/>\n";
        }
        else
        {
            out << "<rect x=\"" << mx - 5 << "\" y=\"" << y - 5
                << "\" width=\"10\" height=\"10\" fill=\"#fff\" "
                   "stroke=\"#111\" stroke-width=\"1.5\"/>\n";
        }
        // The number in brackets is the cycle, so "7→3 (1200)" means player 7 became type 3 at
        // cycle 1200.
        out << "<text x=\"" << mx + 7 << "\" y=\"" << y + ( above ? -6 : 14 ) << "\" font-size=\"10\">"
            << escapeHtml( mark.second ) << " (" << mark.first << ")</text>\n";
        above = !above;
    }
}

// The cards on a row of their own: a card's colour, the side and the player.
void
writeCardRow( std::ostream & out, const Recording & rec, const Scale & x, const double y )
{
    out << "<line x1=\"" << x.from << "\" y1=\"" << y << "\" x2=\"" << x.to << "\" y2=\"" << y
        << "\" stroke=\"#999\" stroke-dasharray=\"2 3\"/>\n";
    // Colour is carried by lightness, dark for red and light for yellow. The hover text names the
    // card's colour and the side's letter, the visible label says "own" or "opp".
    for ( const CardShown & card : rec.cards )
    {
        const double cx = x( card.cycle );
        out << "<rect x=\"" << cx - 4 << "\" y=\"" << y - 6 << "\" width=\"8\" height=\"12\" fill=\""
            << ( card.red ? fill::DARK : fill::LIGHT ) << "\" stroke=\"#111\"><title>"
            << ( card.red ? "red" : "yellow" ) << " card " << card.side << ' ' << card.unum << " at cycle "
            << card.cycle << "</title></rect>\n<text x=\"" << cx + 7 << "\" y=\"" << y + 4 << "\" font-size=\"10\">"
            << ( card.side == rec.our_side ? "own " : "opp " ) << card.unum << " (" << card.cycle << ")</text>\n";
    }
}

// Lays out the rows of one SVG at fixed heights, all on the same cycle scale so that events line
// up vertically: play modes, score, own changes, opponent changes, cards, axis, then the legend.
void
writeTimeline( std::ostream & out, const MatchPage & page )
{
    const Recording & rec = page.recording;
    // At least 1, so that a recording that ends at cycle 0 still gives the scale a range of
    // non-zero length.
    const Scale x = { 0, static_cast< double >( std::max( rec.last_cycle, 1 ) ), PLOT_LEFT, PLOT_RIGHT };
    // Starts at 1 for the same reason: a goalless match would otherwise give an empty goal axis.
    int most_goals = 1;
    for ( const Goal & g : rec.goals ) most_goals = std::max( { most_goals, g.score_l, g.score_r } );
    // The pixel range runs from 150 down to 70 because SVG's y grows downwards; zero goals sit at
    // the bottom.
    const Scale y = { 0, static_cast< double >( most_goals ), 150, 70 };

    out << "<h2>Timeline</h2>\n<svg id=\"timeline\" width=\"" << WIDTH
        << "\" height=\"420\" "
           "xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"match timeline\">\n";
    out << "<text x=\"" << PLOT_LEFT - 8 << "\" y=\"34\" text-anchor=\"end\">play mode</text>\n";
    writePlayModeBand( out, rec, x, 20, 22 );
    verticalAxis( out, y, PLOT_LEFT, "goals" );
    writeScore( out, rec, x, y );
    out << "<text x=\"" << PLOT_LEFT - 8 << "\" y=\"184\" text-anchor=\"end\">own changes</text>\n";
    writeSubstitutionRow( out, rec, rec.our_side, x, 180, true );
    out << "<text x=\"" << PLOT_LEFT - 8 << "\" y=\"224\" text-anchor=\"end\">opponent changes</text>\n";
    writeSubstitutionRow( out, rec, rec.our_side == 'l' ? 'r' : 'l', x, 220, false );
    out << "<text x=\"" << PLOT_LEFT - 8 << "\" y=\"264\" text-anchor=\"end\">cards</text>\n";
    writeCardRow( out, rec, x, 260 );
    horizontalAxis( out, x, 285, "cycle" );

    // the legend: the play modes on two rows (the last label is long), then the lines and markers
    const double slots[] = { PLOT_LEFT, PLOT_LEFT + 130, PLOT_LEFT + 260, PLOT_LEFT };
    // Baseline of the legend, moved down by 18 per row: 340, 358, 376 and 394, which the fixed
    // height of 420 just holds. Another row needs a taller SVG.
    double ly = 340;
    std::vector< std::string > shown;
    for ( const ModeKind & kind : MODE_KINDS )
    {
        // Several prefixes share a label, and each label gets one entry. The table has four
        // distinct labels, as many as there are slots; a fifth would index past the end of slots,
        // so extend both together.
        if ( std::find( shown.begin(), shown.end(), kind.label ) != shown.end() ) continue;
        // The fourth label opens the second row, where its slot starts again at the left edge.
        if ( shown.size() == 3 ) ly += 18;
        legendEntry( out, slots[shown.size()], ly, kind.fill, kind.label );
        shown.push_back( kind.label );
    }
    // These two share the row of the fourth play mode. Dash "1 0" has no gaps and so gives a solid
    // line; "6 3" is the pattern writeScore uses for the opponents.
    legendEntry( out, PLOT_LEFT + 420, ly, nullptr, "goals of " + page.team, "1 0" );
    legendEntry( out, PLOT_LEFT + 640, ly, nullptr, "goals of the opponents", "6 3" );
    ly += 18;
    // Drawn by hand with the shapes of the rows above; if a marker changes there, its legend copy
    // here must change too.
    out << "<circle cx=\"" << PLOT_LEFT + 12 << "\" cy=\"" << ly + 6 << "\" r=\"5\" fill=\"" << fill::DARK
        << "\"/><text x=\"" << PLOT_LEFT + 30 << "\" y=\"" << ly + 10
        << "\">own type change (player\u2192type)</text>\n"
        << "<rect x=\"" << PLOT_LEFT + 267 << "\" y=\"" << ly + 1
        << "\" width=\"10\" height=\"10\" fill=\"#fff\" "
           "stroke=\"#111\"/><text x=\""
        << PLOT_LEFT + 290 << "\" y=\"" << ly + 10 << "\">opponent type change (player; type hidden)</text>\n"
        << "<path d=\"M" << PLOT_LEFT + 600 << ' ' << ly + 1 << " l5 8 h-10 z\" fill=\"#fff\" stroke=\"#111\"/>"
        << "<text x=\"" << PLOT_LEFT + 612 << "\" y=\"" << ly + 10 << "\">goal (filled: own), score after it</text>\n";
    ly += 18;
    out << "<rect x=\"" << PLOT_LEFT + 8 << "\" y=\"" << ly << "\" width=\"8\" height=\"12\" fill=\"" << fill::LIGHT
        << "\" stroke=\"#111\"/><text x=\"" << PLOT_LEFT + 30 << "\" y=\"" << ly + 10 << "\">yellow card</text>\n"
        << "<rect x=\"" << PLOT_LEFT + 271 << "\" y=\"" << ly << "\" width=\"8\" height=\"12\" fill=\"" << fill::DARK
        << "\" stroke=\"#111\"/><text x=\"" << PLOT_LEFT + 290 << "\" y=\"" << ly + 10
        << "\">red card: sent off (own or opp, player, cycle)</text>\n";
    out << "</svg>\n";
}

// Gives for example "opp 7 → type 3 @1200". The type is left out without truth, since true_type
// then has nothing to say.
std::string
changeLabel( const ChangeFollowUp & c, const bool has_truth )
{
    std::string label = "opp " + std::to_string( c.unum );
    if ( has_truth ) label += " \u2192 type " + std::to_string( c.true_type );
    return label + " @" + std::to_string( c.cycle );
}

// Puts a determination and its fate into words, such as "inferred +12 · told +30" or "inferred -3
// WRONG (5)". An undetermined change returns early, before any latency is asked for.
std::string
outcomeLabel( const ChangeFollowUp & c, const bool has_heard )
{
    if ( !c.isDetermined() ) return "not determined";
    // std::to_string supplies the minus sign but no plus, so the plus is added for zero and above.
    std::string text =
        "inferred " + std::string( c.inferenceLatency() >= 0 ? "+" : "" ) + std::to_string( c.inferenceLatency() );
    if ( c.isWrong() ) text += " WRONG (" + std::to_string( c.determined_type ) + ")";
    if ( has_heard )
    {
        text += c.isHeard() ? " \u00b7 told +" + std::to_string( c.toldLatency() ) : " \u00b7 never told";
    }
    return text;
}

// Draws one row per opponent change on an axis whose zero is the moment play resumed. A dark bar
// runs from the change to its determination, a hatched one from there to when the players heard
// it.
void
writeLatencyBars( std::ostream & out, const MatchPage & page )
{
    out << "<h2>Opponent changes: change \u2192 determination \u2192 heard by the players</h2>\n";
    if ( page.changes.empty() )
    {
        out << "<p>No opponent changed type.</p>\n";
        return;
    }
    constexpr double LABEL_RIGHT = 190;
    constexpr double BAR_RIGHT = 740;
    constexpr double ROW = 22;
    constexpr double TOP = 10;

    // The axis covers at least 0 to 10, so the resume line is always inside the plot and a few
    // short latencies are not blown up to full width.
    double lo = 0;
    double hi = 10;
    for ( const ChangeFollowUp & c : page.changes )
    {
        // A change made while play was stopped starts left of zero: changed at 100 and resumed at
        // 120 gives -20, and the axis must reach that far.
        lo = std::min( lo, static_cast< double >( c.cycle - c.resumed ) );
        // The latency counts only for a determined change; otherwise it would stretch the axis
        // with a meaningless number.
        if ( c.isDetermined() )
        {
            lo = std::min( lo, static_cast< double >( c.inferenceLatency() ) );
            hi = std::max( hi, static_cast< double >( c.inferenceLatency() ) );
        }
        if ( c.isHeard() ) hi = std::max( hi, static_cast< double >( c.toldLatency() ) );
    }
    // The factor leaves 5 % of room at the right, so the marker of the longest latency does not
    // sit on the plot's edge: 40 becomes 42.
    const Scale x = { lo, hi * 1.05, LABEL_RIGHT + 10, BAR_RIGHT };
    const double bottom = TOP + ROW * page.changes.size();

    out << "<svg id=\"latencies\" width=\"" << WIDTH << "\" height=\"" << bottom + 100
        << "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"latency of each opponent change\">\n";
    // The dashed vertical at zero marks when play resumed, for every row at once; the legend
    // repeats its "4 3" pattern.
    out << "<line x1=\"" << x( 0 ) << "\" y1=\"" << TOP << "\" x2=\"" << x( 0 ) << "\" y2=\"" << bottom
        << "\" stroke=\"#111\" stroke-dasharray=\"4 3\"/>\n";
    for ( std::size_t i = 0; i < page.changes.size(); ++i )
    {
        const ChangeFollowUp & c = page.changes[i];
        // A bar is 12 high in a row of 22, so an offset of 5 centres it.
        const double y = TOP + ROW * i + 5;
        const double start = x( c.cycle - c.resumed );
        out << "<g class=\"change\" data-unum=\"" << c.unum << "\" data-cycle=\"" << c.cycle << "\">"
            << "<text x=\"" << LABEL_RIGHT << "\" y=\"" << y + 10 << "\" text-anchor=\"end\">"
            << escapeHtml( changeLabel( c, page.has_truth ) ) << "</text>";
        if ( !c.isDetermined() )
        {
            // With no determination the bar has no end, so a dotted line runs to the right edge of
            // the plot instead.
            out << "<line x1=\"" << start << "\" y1=\"" << y + 6 << "\" x2=\"" << BAR_RIGHT << "\" y2=\"" << y + 6
                << "\" stroke=\"#111\" stroke-dasharray=\"2 2\"/>";
        }
        else
        {
            const double determined = x( c.inferenceLatency() );
            out << "<rect class=\"inference\" x=\"" << start << "\" y=\"" << y << "\" width=\""
                << std::max( determined - start, 1.0 ) << "\" height=\"12\" fill=\"" << fill::DARK << "\"/>";
            if ( c.isHeard() )
            {
                const double heard = x( c.toldLatency() );
                out << "<rect class=\"told\" x=\"" << determined << "\" y=\"" << y << "\" width=\""
                    << std::max( heard - determined, 1.0 ) << "\" height=\"12\" fill=\"" << fill::HATCH
                    << "\" stroke=\"#111\" stroke-width=\"0.8\"/>"
                    << "<circle cx=\"" << heard << "\" cy=\"" << y + 6 << "\" r=\"4\" fill=\"#fff\" stroke=\"#111\"/>";
            }
            // The diamond is 16 high and centred on the bar's middle, y + 6. It comes after the
            // bars so that they do not cover it, and it is hollow when the determination was
            // wrong.
            out << "<path d=\"M" << determined << ' ' << y - 2 << " l5 8 l-5 8 l-5 -8 z\" fill=\""
                << ( c.isWrong() ? "#fff" : fill::DARK ) << "\" stroke=\"#111\"/>";
        }
        out << "<text x=\"" << BAR_RIGHT + 10 << "\" y=\"" << y + 10 << "\">"
            << escapeHtml( outcomeLabel( c, page.has_heard ) ) << "</text></g>\n";
    }
    horizontalAxis( out, x, bottom + 4, "cycles after play resumed following the change (negative: before)" );
    const double ly = bottom + 62;
    legendEntry( out, LABEL_RIGHT - 150, ly, fill::DARK, "change \u2192 determination (inference)" );
    legendEntry( out, LABEL_RIGHT + 180, ly, fill::HATCH, "determination \u2192 first table heard (told)" );
    legendEntry( out, LABEL_RIGHT + 510, ly, nullptr, "play resumed", "4 3" );
    out << "</svg>\n";
}

// " (risk R)" after the type of a determination made while lost types were
// open to the opponent, R as the coach printed it to two digits; empty for
// any other.
std::string
riskNote( const ChangeFollowUp & c )
{
    // A negative risk stands for none recorded; zero is a real value and prints as " (risk 0)".
    if ( !c.isDetermined() || c.determined_risk < 0.0 ) return std::string();
    char text[48];
    // Two significant digits, not two decimals: 0.127 becomes 0.13. snprintf cuts the text at the
    // buffer's size.
    std::snprintf( text, sizeof( text ), " (risk %.2g)", c.determined_risk );
    return text;
}

// Writes the same changes as the bars, as exact numbers. Header and body test the same flags in
// the same order; a column added to one must be added to the other or the cells shift under wrong
// headings.
void
writeChangeTable( std::ostream & out, const MatchPage & page )
{
    out << "<table>\n<tr><th>player</th><th>changed at</th>";
    if ( page.has_truth ) out << "<th>true type</th>";
    out << "<th>play resumed</th><th>determined at</th><th>type</th>";
    if ( page.has_truth ) out << "<th>verdict</th>";
    if ( page.has_heard ) out << "<th>heard at</th>";
    out << "<th>inference latency</th>";
    if ( page.has_heard ) out << "<th>told latency</th>";
    out << "</tr>\n";
    // Shows "-" for an event that did not happen. The value argument is evaluated before the call
    // in either case, so the latency methods are also called for undetermined or unheard changes
    // and their result is dropped.
    const auto cell = []( const bool happened, const int value ) {
        return happened ? std::to_string( value ) : std::string( "-" );
    };
    for ( const ChangeFollowUp & c : page.changes )
    {
        out << "<tr><td>opponent " << c.unum << "</td><td>" << c.cycle << "</td>";
        if ( page.has_truth ) out << "<td>" << c.true_type << "</td>";
        out << "<td>" << c.resumed << "</td><td>" << cell( c.isDetermined(), c.determined ) << "</td><td>"
            << cell( c.isDetermined(), c.determined_type ) << riskNote( c ) << "</td>";
        if ( page.has_truth )
        {
            // Not determined is tested first, so a missing determination is never counted as
            // right.
            out << "<td>" << ( !c.isDetermined() ? "not made" : c.isWrong() ? "WRONG" : "right" ) << "</td>";
        }
        if ( page.has_heard ) out << "<td>" << cell( c.isHeard(), c.heard ) << "</td>";
        out << "<td>" << cell( c.isDetermined(), c.inferenceLatency() ) << "</td>";
        if ( page.has_heard ) out << "<td>" << cell( c.isHeard(), c.toldLatency() ) << "</td>";
        out << "</tr>\n";
    }
    out << "</table>\n";
}

// Names the inputs and then explains each gap in the report, one note per missing source, so that
// a reader does not take an absent column for an absent event.
void
writeNotes( std::ostream & out, const MatchPage & page )
{
    out << "<p>" << escapeHtml( page.team ) << " on the " << ( page.recording.our_side == 'r' ? "right" : "left" )
        << " side. Made from:</p>\n<ul>\n";
    for ( const std::string & input : page.inputs ) out << "<li><code>" << escapeHtml( input ) << "</code></li>\n";
    out << "</ul>\n";
    if ( !page.has_truth )
    {
        out << "<p class=\"note\">No truth was given: the opponents' true types, and which determinations "
               "were right or wrong, are left out. The changes are those the coach was told of.</p>\n";
    }
    if ( !page.has_heard )
    {
        out << "<p class=\"note\">No file of what the players heard was given: when the players were told "
               "(the told latency) is left out.</p>\n";
    }
    if ( !page.has_stamina_truth )
    {
        out << "<p class=\"note\">No stamina file was given: what the players' bodies sensed of their stamina "
               "(the truth) is absent; the coach's estimate is drawn alone.</p>\n";
    }
}

// The stamina charts: one panel per own player, three to a row.
constexpr int STAMINA_COLUMNS = 3;
// A third of the page, about 333 pixels; the margins taken in writeStaminaPanel leave some 253 of
// them for the plot.
constexpr double STAMINA_PANEL_WIDTH = WIDTH / STAMINA_COLUMNS;
constexpr double STAMINA_PANEL_HEIGHT = 160;
// Space above the first row of panels, used by the legend.
constexpr double STAMINA_TOP = 40;
// Points drawn per line: about two per pixel of a panel's plot; stamina moves
// little from one cycle to the next, so a sample every few cycles loses nothing
// a reader could see.
constexpr int STAMINA_POINTS = 500;
// The stamina axis counts thousands, so that its tick values stay short.
constexpr double STAMINA_UNIT = 1000;
// The bounds band, the estimate and the truth: light, solid black, broad grey
// dashes beneath the estimate, told apart in grey scale by lightness and dash.
constexpr const char * STAMINA_ESTIMATE_STROKE = "#111";
constexpr const char * STAMINA_TRUTH_STROKE = "#808080";
constexpr const char * STAMINA_TRUTH_DASH = "7 4";

// Prints with a set number of decimals and no exponent, which keeps path coordinates short and
// table figures aligned in precision: 12.34 with one decimal gives "12.3".
std::string
fixed( const double v, const int decimals )
{
    std::ostringstream os;
    os.setf( std::ios::fixed );
    os.precision( decimals );
    os << v;
    return os.str();
}

// e.inside is a fraction, hence the factor 100: 0.954 reads "95.4 %".
std::string
errorsText( const StaminaErrors & e )
{
    return "median |error| " + fixed( e.median, 0 ) + ", 95th percentile " + fixed( e.p95, 0 ) + ", "
           + fixed( 100.0 * e.inside, 1 ) + " % inside the bounds (" + std::to_string( e.player_cycles )
           + " player-cycles)";
}

// The sampled cycles of a track: every step-th one, and the last.
std::vector< int >
sampledCycles( const std::size_t length, const int step )
{
    // For a length of 10 and a step of 4 this gives 0, 4, 8 and 9; for a length of 9 it gives 0, 4
    // and 8, with the last not repeated. A length of zero gives an empty list. The step must be at
    // least 1 or the loop does not advance.
    std::vector< int > cycles;
    for ( std::size_t c = 0; c < length; c += step ) cycles.push_back( static_cast< int >( c ) );
    if ( length > 0 && cycles.back() != static_cast< int >( length ) - 1 )
    {
        cycles.push_back( static_cast< int >( length ) - 1 );
    }
    return cycles;
}

// A path through the points of track that value gives (nothing where the
// point lacks it), broken where it is missing.
template < typename Value >
std::string
linePath( const StaminaTrack & track, const std::vector< int > & cycles, const Scale & x, const Scale & y, Value value )
{
    // Only sampled cycles are looked at, so a gap that falls wholly between two samples is bridged
    // by a straight line.
    std::ostringstream path;
    bool drawing = false;
    for ( const int c : cycles )
    {
        const std::optional< double > v = value( track.cycles[c] );
        if ( !v )
        {
            drawing = false;
            continue;
        }
        // The first point after a gap starts a new piece with M, the following ones continue it
        // with L. Values are divided by STAMINA_UNIT because the y scale counts thousands.
        path << ( drawing ? " L" : " M" ) << fixed( x( c ), 1 ) << ' ' << fixed( y( *v / STAMINA_UNIT ), 1 );
        drawing = true;
    }
    return path.str();
}

// The band between the estimate's bounds, one closed shape per stretch of
// estimates.
std::string
boundsPath( const StaminaTrack & track, const std::vector< int > & cycles, const Scale & x, const Scale & y )
{
    std::ostringstream path;
    std::vector< int > stretch;
    // Ends the current stretch: along the upper bounds from left to right, back along the lower
    // ones from right to left, then closed. For cycles 0, 4, 8 the corners are max 0, 4, 8 and min
    // 8, 4, 0. Going back in reverse keeps the outline from crossing itself.
    const auto close = [&]() {
        if ( stretch.empty() ) return;
        for ( std::size_t i = 0; i < stretch.size(); ++i )
        {
            const StaminaPoint & p = track.cycles[stretch[i]];
            path << ( i == 0 ? " M" : " L" ) << fixed( x( stretch[i] ), 1 ) << ' '
                 << fixed( y( p.max / STAMINA_UNIT ), 1 );
        }
        for ( auto c = stretch.rbegin(); c != stretch.rend(); ++c )
        {
            path << " L" << fixed( x( *c ), 1 ) << ' ' << fixed( y( track.cycles[*c].min / STAMINA_UNIT ), 1 );
        }
        path << " Z";
        // Emptied so that the next stretch starts a shape of its own; a second call in a row then
        // does nothing.
        stretch.clear();
    };
    for ( const int c : cycles )
    {
        if ( track.cycles[c].has_estimate )
            stretch.push_back( c );
        else
            close();
    }
    // A stretch that lasts to the final sample has met no gap to close it.
    close();
    return path.str();
}

// Takes the upper bounds and the truth, each only where its flag says it is present. Zero means
// that there is nothing to draw, which writeStamina uses to skip the charts.
double
largestStamina( const std::vector< StaminaTrack > & tracks )
{
    double most = 0.0;
    for ( const StaminaTrack & t : tracks )
    {
        for ( const StaminaPoint & p : t.cycles )
        {
            if ( p.has_estimate ) most = std::max( most, p.max );
            if ( p.has_truth ) most = std::max( most, p.truth );
        }
    }
    return most;
}

// Draws one player's chart at the given corner. top_value is shared by all panels, so heights can
// be compared between players.
void
writeStaminaPanel( std::ostream & out, const StaminaTrack & track, const int last_cycle, const double top_value,
                   const double left, const double top, const bool has_truth )
{
    const int cycles_drawn = std::max( last_cycle, 1 );
    const Scale x = { 0, static_cast< double >( cycles_drawn ), left + 60, left + STAMINA_PANEL_WIDTH - 20 };
    const Scale y = { 0, top_value, top + 100, top + 20 };
    // 6000 cycles give a step of 12; below 500 the division yields 0 and the step is raised to 1,
    // so every cycle is drawn.
    const int step = std::max( 1, last_cycle / STAMINA_POINTS );
    // a truth that runs past the recording's last cycle is cut at the plot's edge
    const std::vector< int > cycles =
        sampledCycles( std::min( track.cycles.size(), static_cast< std::size_t >( cycles_drawn ) + 1 ), step );

    std::string title = "player " + std::to_string( track.unum );
    if ( has_truth )
    {
        // The player's median joins the title only if some cycles could be compared; over none it
        // would mean nothing.
        const StaminaErrors e = staminaErrors( { &track } );
        if ( e.player_cycles > 0 ) title += ": median |error| " + fixed( e.median, 0 );
    }
    out << "<g class=\"stamina-player\" data-unum=\"" << track.unum << "\">\n<text x=\"" << x.from << "\" y=\""
        << top + 12 << "\" font-weight=\"bold\">" << escapeHtml( title ) << "</text>\n";
    // The order band, truth, estimate is the stacking order: the filled band would hide lines
    // drawn before it, and the thin estimate must stay readable over the broad truth.
    out << "<path class=\"bounds\" d=\"" << boundsPath( track, cycles, x, y ) << "\" fill=\"" << fill::LIGHT
        << "\" stroke=\"none\"/>\n";
    if ( has_truth )
    {
        const std::string truth = linePath( track, cycles, x, y, []( const StaminaPoint & p ) {
            return p.has_truth ? std::optional< double >( p.truth ) : std::nullopt;
        } );
        out << "<path class=\"truth\" d=\"" << truth << "\" fill=\"none\" stroke=\"" << STAMINA_TRUTH_STROKE
            << "\" stroke-width=\"2.5\" stroke-dasharray=\"" << STAMINA_TRUTH_DASH << "\"/>\n";
    }
    const std::string estimate = linePath( track, cycles, x, y, []( const StaminaPoint & p ) {
        return p.has_estimate ? std::optional< double >( p.estimate ) : std::nullopt;
    } );
    out << "<path class=\"estimate\" d=\"" << estimate << "\" fill=\"none\" stroke=\"" << STAMINA_ESTIMATE_STROKE
        << "\" stroke-width=\"1.2\"/>\n";
    verticalAxis( out, y, x.from, "stamina (thousands)" );
    horizontalAxis( out, x, y.from, "cycle", 4 );
    out << "</g>\n";
}

// Writes one row per player and a last one for all of them.
void
writeStaminaErrorTable( std::ostream & out, const std::vector< StaminaTrack > & tracks )
{
    out << "<table id=\"stamina-errors\">\n<tr><th>player</th><th>player-cycles compared</th>"
           "<th>median |error|</th><th>95th percentile |error|</th><th>truth inside the bounds</th></tr>\n";
    const auto row = [&out]( const std::string & who, const StaminaErrors & e ) {
        out << "<tr><td>" << escapeHtml( who ) << "</td><td>" << e.player_cycles << "</td><td>" << fixed( e.median, 1 )
            << "</td><td>" << fixed( e.p95, 1 ) << "</td><td>" << fixed( 100.0 * e.inside, 1 ) << " %</td></tr>\n";
    };
    std::vector< const StaminaTrack * > all;
    for ( const StaminaTrack & t : tracks )
    {
        all.push_back( &t );
        row( "player " + std::to_string( t.unum ), staminaErrors( { &t } ) );
    }
    // Computed from all tracks together and not from the rows above, since medians and percentiles
    // of single players cannot be combined into those of the whole team.
    row( "all players", staminaErrors( all ) );
    out << "</table>\n";
}

// Writes the heading, a summary, the grid of panels and, with truth, the error table. Without any
// stamina value it stops after one sentence, so top_value below is at least 1.
void
writeStamina( std::ostream & out, const MatchPage & page )
{
    out << "<h2>Own players' stamina: the coach's estimate"
        << ( page.has_stamina_truth ? " against what their bodies sensed" : "" ) << "</h2>\n";
    const double most = largestStamina( page.stamina );
    if ( most <= 0 )
    {
        out << "<p>The replay of the coach gave no stamina estimate.</p>\n";
        return;
    }
    std::vector< const StaminaTrack * > all;
    for ( const StaminaTrack & t : page.stamina ) all.push_back( &t );
    const StaminaErrors errors = staminaErrors( all );
    if ( page.has_stamina_truth )
    {
        out << "<p id=\"stamina-summary\">Estimate against the truth, every player-cycle with both: "
            << escapeHtml( errorsText( errors ) ) << ".</p>\n";
    }
    else
    {
        out << "<p id=\"stamina-summary\">The truth is absent (no stamina file given): the estimate and its "
               "bounds alone.</p>\n";
    }
    // whole thousands above the largest value (stamina_max, 8000, for the servers the coach meets)
    const double top_value = std::ceil( most / STAMINA_UNIT - 1e-9 );
    // Division rounded up, so a partly filled row counts: 11 players give 13 / 3 = 4 rows and a
    // height of 40 + 4 * 160 = 680.
    const int rows = ( static_cast< int >( page.stamina.size() ) + STAMINA_COLUMNS - 1 ) / STAMINA_COLUMNS;
    out << "<svg id=\"stamina\" width=\"" << WIDTH << "\" height=\"" << STAMINA_TOP + rows * STAMINA_PANEL_HEIGHT
        << "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"own players' stamina\">\n";
    legendEntry( out, 60, 8, fill::LIGHT, "the estimate's bounds" );
    legendEntry( out, 300, 8, nullptr, "estimate", "1 0" );
    if ( page.has_stamina_truth )
    {
        // Drawn directly with the grey, width and dash of the panels' truth line, so that the
        // sample looks like what it explains.
        out << "<line x1=\"480\" y1=\"14\" x2=\"504\" y2=\"14\" stroke=\"" << STAMINA_TRUTH_STROKE
            << "\" stroke-width=\"2.5\" stroke-dasharray=\"" << STAMINA_TRUTH_DASH
            << "\"/>\n<text x=\"510\" y=\"18\">truth (sensed by the player)</text>\n";
    }
    for ( std::size_t i = 0; i < page.stamina.size(); ++i )
    {
        // Fills the grid row by row: player index 4 lands in column 1 of row 1, at left 333 and
        // top 200.
        const double left = STAMINA_PANEL_WIDTH * static_cast< double >( i % STAMINA_COLUMNS );
        const double top = STAMINA_TOP + STAMINA_PANEL_HEIGHT * static_cast< double >( i / STAMINA_COLUMNS );
        writeStaminaPanel( out, page.stamina[i], page.recording.last_cycle, top_value, left, top,
                           page.has_stamina_truth );
    }
    out << "</svg>\n";
    if ( page.has_stamina_truth ) writeStaminaErrorTable( out, page.stamina );
}

}  // namespace

// The entry point. beginPage must come first and endPage last, as they enclose the sections; the
// sections between them are written in reading order and do not depend on one another. The team,
// names and inputs are passed on as plain text.
void
writeMatchPage( std::ostream & out, const MatchPage & page )
{
    beginPage( out, "Match report: " + page.name );
    writeNotes( out, page );
    writeFigures( out, page );
    writeTimeline( out, page );
    writeLatencyBars( out, page );
    writeChangeTable( out, page );
    writeStamina( out, page );
    endPage( out );
}

}  // namespace report
}  // namespace marl
