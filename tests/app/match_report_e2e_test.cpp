// The report programs run whole: match_report on a real recording (replayed
// through the coach program), with and without truth, and on inputs that
// cannot be read; batch.sh playing a small batch of practice matches on
// 127.0.0.1 and merging their results. Every run is bounded in time.

#include "app/report/match_result.h"

#include "support/child_process.h"
#include "support/programs.h"
#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marl::test::ChildProcess;
using marl::test::readFile;
using marl::test::TempDir;

// These three are initialized in the order they are written, each from the one before, so the
// order must stay.
const std::string FIXTURES = MARL_TEST_FIXTURES;
const std::string SEED7 = FIXTURES + "/real-matches/seed7";
const std::string RECORDING = SEED7 + "/VELDOR_base-coach.ocl.gz";

// The pattern is a regular expression, so dots, bars and parentheses meant literally need a
// backslash. Matches do not overlap, because each search starts behind the previous match.
int
countOf( const std::string & text, const std::string & pattern )
{
    const std::regex re( pattern );
    return static_cast< int >(
        std::distance( std::sregex_iterator( text.begin(), text.end(), re ), std::sregex_iterator() ) );
}

// A result that cannot be parsed marks the test as failed but yields a default one, so the caller
// goes on and reports its other checks too.
marl::report::MatchResult
resultIn( const std::string & path )
{
    std::istringstream in( readFile( path ) );
    const std::optional< marl::report::MatchResult > r = marl::report::readResult( in );
    EXPECT_TRUE( r ) << path;
    return r.value_or( marl::report::MatchResult() );
}

// With both tables given, the report can judge the coach's inferences against the truth and
// measure how long each change took to reach the players. The figures below belong to this one
// recording and change if the fixture does.
TEST( MatchReportE2eTest, RealRecordingWithTruthAndHeardTables )
{
    TempDir dir;
    const std::string html = dir.file( "report.html" );
    const std::string result = dir.file( "result.txt" );
    ChildProcess report( marl::test::matchReportProgram(),
                         { "--truth", SEED7 + "/truth.txt", "--heard", FIXTURES + "/report/seed7-heard.txt", "--html",
                           html, "--result", result, RECORDING },
                         dir, "report" );
    // Nothing below makes sense without the written files, so a failed run ends the test here and
    // shows the program's own message.
    ASSERT_EQ( report.wait( std::chrono::seconds( 60 ) ), 0 ) << report.err();

    const marl::report::MatchResult r = resultIn( result );
    EXPECT_EQ( r.name, "seed7" );
    EXPECT_EQ( r.goals_for, 3 );
    EXPECT_EQ( r.goals_against, 2 );
    EXPECT_EQ( r.changes, 13 );
    EXPECT_EQ( r.determined, 13 );
    // The comparison is with an optional that holds 0: no wrong inference, as opposed to an empty
    // value, which is what a run without truth gives.
    EXPECT_EQ( r.wrong, std::optional< int >( 0 ) );
    // ten kick-off changes heard at 57 (play from 18), opponent 5's change
    // heard at 1200 (play from 1037); the right side's table at 50 is not ours
    EXPECT_EQ( r.told, std::vector< int >( { 39, 39, 39, 39, 39, 39, 39, 39, 39, 39, 163 } ) );

    const std::string page = readFile( html );
    EXPECT_EQ( countOf( page, "<g class=\"change\"" ), 13 );
    EXPECT_EQ( countOf( page, "class=\"told\"" ), 11 );
    // The two counts have to add up to the changes drawn: 11 told and 2 never told make 13.
    EXPECT_EQ( countOf( page, "never told" ), 2 );
    EXPECT_NE( page.find( "told +163" ), std::string::npos );
    EXPECT_NE( page.find( "id=\"timeline\"" ), std::string::npos );
    // the estimate drawn for every own player; no stamina file, so no truth
    EXPECT_EQ( countOf( page, "<g class=\"stamina-player\"" ), 11 );
    // The M opens an SVG path, so this counts curves that have points and would not count an
    // element with empty path data.
    EXPECT_EQ( countOf( page, "class=\"estimate\" d=\" M" ), 11 );
    EXPECT_NE( page.find( "No stamina file was given" ), std::string::npos );
    EXPECT_EQ( page.find( "No truth was given" ), std::string::npos );
}

// The same curves as above, but with a stamina file, so each of the 11 players gets a truth curve
// beside the estimate and the page can say how well they agree.
TEST( MatchReportE2eTest, RealRecordingWithStaminaDrawsTheTruthBesideTheEstimate )
{
    const std::string seed11 = FIXTURES + "/real-matches/seed11";
    TempDir dir;
    const std::string html = dir.file( "report.html" );
    ChildProcess report(
        marl::test::matchReportProgram(),
        { "--stamina", seed11 + "/stamina.txt.gz", "--html", html, seed11 + "/VELDOR_base-coach.ocl.gz" }, dir,
        "report" );
    ASSERT_EQ( report.wait( std::chrono::seconds( 60 ) ), 0 ) << report.err();
    const std::string page = readFile( html );
    EXPECT_EQ( countOf( page, "<g class=\"stamina-player\"" ), 11 );
    EXPECT_EQ( countOf( page, "class=\"truth\" d=\" M" ), 11 );
    EXPECT_EQ( countOf( page, "class=\"estimate\" d=\" M" ), 11 );
    // The note about a missing file must go away once one is given; the test above requires it in
    // the opposite case.
    EXPECT_EQ( page.find( "No stamina file was given" ), std::string::npos );
    // every cycle of the 6000 of each player compared; the truth within the
    // bounds at least 95 % of the time, as the stamina model keeps it
    EXPECT_EQ( countOf( page, "median \\|error\\| [0-9]+, 95th percentile [0-9]+, (9[5-9]|100)\\.[0-9] % inside "
                              "the bounds \\(66000 player-cycles\\)" ),
               1 )
        << page.substr( page.find( "stamina-summary" ), 200 );
    // 11 players times 6000 cycles make 66000. A player or a cycle left out of the comparison
    // would lower this number.
    EXPECT_NE( page.find( "<tr><td>all players</td><td>66000</td>" ), std::string::npos );
}

// Without a truth file the page still shows all 13 changes, but nothing can be called wrong,
// neither on the page nor in the result file.
TEST( MatchReportE2eTest, WithoutTruthTheChangesTheCoachWasToldAreDrawn )
{
    TempDir dir;
    const std::string html = dir.file( "report.html" );
    const std::string result = dir.file( "result.txt" );
    ChildProcess report( marl::test::matchReportProgram(), { "--html", html, "--result", result, RECORDING }, dir,
                         "report" );
    ASSERT_EQ( report.wait( std::chrono::seconds( 60 ) ), 0 ) << report.err();
    const std::string page = readFile( html );
    EXPECT_NE( page.find( "No truth was given" ), std::string::npos );
    EXPECT_NE( page.find( "No file of what the players heard was given" ), std::string::npos );
    EXPECT_EQ( countOf( page, "<g class=\"change\"" ), 13 );
    EXPECT_EQ( page.find( "WRONG" ), std::string::npos );
    const marl::report::MatchResult r = resultIn( result );
    EXPECT_EQ( r.determined, 13 );
    // An empty optional means that wrong inferences were not counted. A value of 0 would also fail
    // here, since it would claim a check that did not take place.
    EXPECT_FALSE( r.wrong );
}

// A user has to learn from the error text which of several inputs was at fault, and must not find
// a page that was made from only part of them.
TEST( MatchReportE2eTest, AnInputThatCannotBeReadIsNamedAndNoPageWritten )
{
    TempDir dir;
    const std::string bad_truth = dir.file( "truth.txt" );
    // One short line that is neither a valid truth table nor a valid stamina file, so it serves
    // both options below.
    std::ofstream( bad_truth ) << "0 4\n";
    const std::string missing = dir.path() + "/nowhere/VELDOR_base-coach.ocl";
    struct Case {
        std::vector< std::string > args;
        std::string named;
    };
    // The cases cover files that do not exist, for the recording and for each option, and files
    // that exist but hold something else. In the last one a table of heard changes is passed as
    // the recording.
    const Case cases[] = {
        { { missing }, missing },
        { { "--truth", dir.path() + "/no-truth.txt", RECORDING }, dir.path() + "/no-truth.txt" },
        { { "--heard", dir.path() + "/no-heard.txt", RECORDING }, dir.path() + "/no-heard.txt" },
        { { "--stamina", dir.path() + "/no-stamina.txt.gz", RECORDING }, dir.path() + "/no-stamina.txt.gz" },
        { { "--stamina", bad_truth, RECORDING }, bad_truth },
        { { "--truth", bad_truth, RECORDING }, bad_truth },
        { { FIXTURES + "/report/seed7-heard.txt" }, FIXTURES + "/report/seed7-heard.txt" },
    };
    for ( const Case & c : cases )
    {
        // The path is the same for each case, so the check for its absence also relies on no
        // earlier case having written it.
        const std::string html = dir.file( "report.html" );
        std::vector< std::string > args = { "--html", html };
        args.insert( args.end(), c.args.begin(), c.args.end() );
        ChildProcess report( marl::test::matchReportProgram(), args, dir, "report" );
        EXPECT_NE( report.wait( std::chrono::seconds( 60 ) ), 0 ) << c.named;
        EXPECT_NE( report.err().find( c.named ), std::string::npos ) << report.err();
        EXPECT_FALSE( std::filesystem::exists( html ) ) << c.named;
    }
}

// Here the whole of standard error is compared, so an additional line or a changed word fails the
// test. Scripts and users see exactly this one line, with status 1.
TEST( MatchReportE2eTest, AMissingRecordingOrNoneIsSaidPlainly )
{
    TempDir dir;
    const struct {
        std::vector< std::string > args;
        std::string line;
    } cases[] = {
        { {}, "match_report: no recording given; usage: match_report [options] RECORDING (see --help)\n" },
        { { "nope.ocl" }, "match_report: nope.ocl: no such file\n" },
        // the recording first: the line names the option, not the recording
        { { "x.ocl", "--trut", "t.txt" },
          "match_report: not understood: unknown option --trut t.txt: did you mean --truth? (see --help)\n" },
    };
    for ( const auto & c : cases )
    {
        ChildProcess report( marl::test::matchReportProgram(), c.args, dir, "report" );
        EXPECT_EQ( report.wait( std::chrono::seconds( 30 ) ), 1 ) << c.line;
        EXPECT_EQ( report.err(), c.line );
    }
}

// The readable file comes first on the command line, so the program has already had one good
// result when it meets the bad one, and it must still write no aggregate.
TEST( BatchReportE2eTest, AResultFileThatCannotBeReadIsNamed )
{
    TempDir dir;
    const std::string good = dir.file( "good.txt" );
    std::ofstream( good ) << "match a\nscore 1 0\nchanges 1\ndetermined 1\nwrong 0\nrefused 0\ninference 3\ntold\n";
    const std::string bad = dir.file( "bad.txt" );
    // The score line has a word where the good file above has two numbers, so the file can be
    // opened but not parsed.
    std::ofstream( bad ) << "match b\nscore one\n";
    const std::string missing = dir.path() + "/missing.txt";
    for ( const std::string & named : { missing, bad } )
    {
        ChildProcess batch( marl::test::batchReportProgram(), { "--out", dir.path(), good, named }, dir, "batch" );
        EXPECT_NE( batch.wait( std::chrono::seconds( 30 ) ), 0 ) << named;
        EXPECT_NE( batch.err().find( named ), std::string::npos ) << batch.err();
        EXPECT_FALSE( std::filesystem::exists( dir.path() + "/aggregate.csv" ) );
    }
}

// An option batch_report does not know (a misspelt --out, say) is refused
// and named, and nothing is written, rather than the aggregate going
// somewhere unintended.
TEST( BatchReportE2eTest, AnOptionItDoesNotKnowIsRefused )
{
    TempDir dir;
    const std::string good = dir.file( "good.txt" );
    std::ofstream( good ) << "match a\nscore 1 0\nchanges 1\ndetermined 1\nwrong 0\nrefused 0\ninference 3\ntold\n";
    // The unknown option stands last, behind a valid --out and a readable result, so nothing but
    // that option can be the reason for the refusal.
    ChildProcess batch( marl::test::batchReportProgram(), { "--out", dir.path(), good, "--outt" }, dir, "batch" );
    EXPECT_NE( batch.wait( std::chrono::seconds( 30 ) ), 0 );
    EXPECT_NE( batch.err().find( "not understood: " ), std::string::npos ) << batch.err();
    EXPECT_NE( batch.err().find( "--outt" ), std::string::npos ) << batch.err();
    EXPECT_FALSE( std::filesystem::exists( dir.path() + "/aggregate.csv" ) );
}

// batch.sh of this checkout, run with the programs of this build.
std::string
batchScript()
{
    // The script is a child of this process and finds the programs through its environment. setenv
    // copies the value, so the temporary path may go away, and the last argument 1 replaces a
    // value that is already set.
    setenv( "MARL_BIN", std::filesystem::path( marl::test::practiceServerProgram() ).parent_path().c_str(), 1 );
    return FIXTURES + "/../../batch.sh";
}

// With --commands the script only prints what it would run. That shows how the seeds are counted
// up, where each match writes, and that everything behind the -- is handed on to the match.
TEST( BatchE2eTest, CommandsOfEachMatchAndTheAggregateStepArePrintedAndNothingRun )
{
    TempDir dir;
    const std::string out = dir.path() + "/batch";
    ChildProcess batch( batchScript(), { "-n", "3", "-s", "7", "-o", out, "--commands", "--", "--half_time", "50" },
                        dir, "batch" );
    ASSERT_EQ( batch.wait( std::chrono::seconds( 30 ) ), 0 ) << batch.err();
    const std::string text = batch.out();
    // Three matches from seed 7 on give 7, 8 and 9, each with a folder named after its seed.
    for ( const int seed : { 7, 8, 9 } )
    {
        EXPECT_EQ( countOf( text, "practice_match\\.sh " + std::to_string( seed ) + " " + out + "/seed-"
                                      + std::to_string( seed ) + " --half_time 50\n" ),
                   1 )
            << text;
    }
    // this batch's own result files, by name: never those an earlier batch left in the folder
    EXPECT_EQ( countOf( text, "batch_report --out " + out + " --allow_missing " + out + "/seed-7/result\\.txt " + out
                                  + "/seed-8/result\\.txt " + out + "/seed-9/result\\.txt\n" ),
               1 )
        << text;
    // Had a match been run, its folder would be here.
    EXPECT_FALSE( std::filesystem::exists( out + "/seed-7" ) );
    // remove_all accepts a path that does not exist, so it does not matter whether the script made
    // the folder.
    std::filesystem::remove_all( out );
}

// Mistakes in the arguments end with status 2, and the reason comes with the usage line on
// standard error, while standard output stays empty so that no command is printed for a batch that
// was refused.
TEST( BatchE2eTest, AMistakeInTheArgumentsIsRefusedWithAUsageLine )
{
    TempDir dir;
    const std::string out = dir.path() + "/batch";
    const struct {
        std::vector< std::string > args;
        std::string why;
    } cases[] = {
        { { "-n", "0" }, "-n must be at least 1" },  { { "-n" }, "-n needs a value" },
        { { "-o", out, "-j" }, "-j needs a value" }, { { "-n", "x" }, "-n, -j and -s take whole numbers" },
        { { "-j", "0" }, "-j must be at least 1" },  { { "--seeds", "3" }, "unknown option --seeds" },
    };
    for ( const auto & c : cases )
    {
        // --commands goes in front of the faulty arguments, so that a mistake which slipped
        // through would print commands and not start matches. The faulty part has to come last,
        // because "needs a value" can only be provoked by an option with nothing behind it.
        std::vector< std::string > args = { "-o", out, "--commands" };
        args.insert( args.end(), c.args.begin(), c.args.end() );
        ChildProcess batch( batchScript(), args, dir, "batch" );
        EXPECT_EQ( batch.wait( std::chrono::seconds( 30 ) ), 2 ) << c.why;
        EXPECT_NE( batch.err().find( "batch.sh: " + c.why ), std::string::npos ) << batch.err();
        EXPECT_NE( batch.err().find( "usage: ./batch.sh" ), std::string::npos ) << batch.err();
        EXPECT_EQ( batch.out(), "" ) << c.why;
    }
    EXPECT_FALSE( std::filesystem::exists( out + "/report.html" ) );
    std::filesystem::remove_all( out );
}

// The opposite of the refusal above: with --allow_missing a result that is not there is still
// named on standard error, but the program succeeds and builds the page and the table from the
// rest.
TEST( BatchReportE2eTest, MissingResultFilesAreNamedAndLeftOutWhenAllowed )
{
    TempDir dir;
    // The match folder lies directly below the folder given to --out, which is why the link
    // expected further down is the relative seed-1/report.html.
    const std::string match_dir = dir.path() + "/seed-1";
    std::filesystem::create_directories( match_dir );
    std::ofstream( match_dir + "/result.txt" )
        << "match seed-1\nscore 1 0\nchanges 1\ndetermined 1\nwrong 0\nrefused 0\ninference 3\ntold\n";
    std::ofstream( match_dir + "/report.html" ) << "<html></html>\n";
    const std::string missing = dir.path() + "/seed-2/result.txt";
    ChildProcess batch( marl::test::batchReportProgram(),
                        { "--out", dir.path(), "--allow_missing", match_dir + "/result.txt", missing }, dir, "batch" );
    ASSERT_EQ( batch.wait( std::chrono::seconds( 30 ) ), 0 ) << batch.err();
    EXPECT_NE( batch.err().find( "no result file " + missing ), std::string::npos ) << batch.err();
    const std::string page = readFile( dir.path() + "/report.html" );
    // the match's name links its own page, relative to the batch's
    EXPECT_NE( page.find( "<a href=\"seed-1/report.html\">seed-1</a>" ), std::string::npos ) << page;
    // The leading newline ties the match to the start of a row behind the header, so the name
    // inside another field is not counted.
    EXPECT_EQ( countOf( readFile( dir.path() + "/aggregate.csv" ), "\nseed-1," ), 1 );
}

// Plays two real matches side by side and then checks the merged table against the result file
// that each match wrote, so a mix-up between the parallel runs would show as a wrong row.
TEST( BatchE2eTest, TwoShortMatchesAtOnceGiveAnAggregateEqualToTheirResults )
{
    TempDir dir;
    const std::string out = dir.path() + "/batch";
    // -n 2 with -s 3 gives seeds 3 and 4, and -j 2 lets both run at once. The short halves keep
    // the test within its time limit.
    ChildProcess batch( batchScript(), { "-n", "2", "-j", "2", "-s", "3", "-o", out, "--", "--half_time", "100" }, dir,
                        "batch" );
    const int status = batch.wait( std::chrono::seconds( 120 ) );
    ASSERT_EQ( status, 0 ) << batch.out() << batch.err();
    EXPECT_NE( batch.out().find( "2/2 matches done" ), std::string::npos ) << batch.out();

    std::ifstream csv( out + "/aggregate.csv" );
    std::string header;
    std::getline( csv, header );
    EXPECT_EQ( header, "match,goals_for,goals_against,changes,determined,wrong,refused,inference_median,"
                       "inference_max,told_median,told_max" );
    // The rows are read one after the other, so this loop also requires them in the order of the
    // seeds, whichever match finished first.
    for ( const int seed : { 3, 4 } )
    {
        const std::string name = "seed-" + std::to_string( seed );
        const marl::report::MatchResult r = resultIn( out + "/" + name + "/result.txt" );
        EXPECT_EQ( r.name, name );
        EXPECT_GT( r.changes, 0 );
        EXPECT_EQ( r.wrong, std::optional< int >( 0 ) );
        std::string row;
        std::getline( csv, row );
        std::ostringstream expected;
        // Builds the start of the row from the name to the refused column, for example
        // "seed-3,1,0,9,9,0,0,". The comma at the end matters: without it a refused count of 1
        // would also match a row that has 12.
        expected << name << ',' << r.goals_for << ',' << r.goals_against << ',' << r.changes << ',' << r.determined
                 << ',' << *r.wrong << ',' << r.refused << ',';
        // Only this beginning is compared. The columns for inference and told times that follow
        // are left unchecked here.
        EXPECT_EQ( row.compare( 0, expected.str().size(), expected.str() ), 0 ) << row << " / " << expected.str();
        const std::string page = readFile( out + "/" + name + "/report.html" );
        EXPECT_NE( page.find( "id=\"latencies\"" ), std::string::npos );
        // the practice server's stamina file reached the report: the truth drawn
        EXPECT_NE( page.find( "class=\"truth\" d=\" M" ), std::string::npos );
    }
    std::string median_row;
    // The line straight after the two matches must be the median row, which also shows that no
    // further match got into the table.
    std::getline( csv, median_row );
    EXPECT_EQ( median_row.compare( 0, 7, "median," ), 0 ) << median_row;
    const std::string json = readFile( out + "/aggregate.json" );
    // One name for each of the two seeds: a match listed twice or left out changes the count.
    EXPECT_EQ( countOf( json, "\"name\": \"seed-[34]\"" ), 2 );
    const std::string batch_page = readFile( out + "/report.html" );
    EXPECT_NE( batch_page.find( "id=\"inference\"" ), std::string::npos );
    EXPECT_NE( batch_page.find( "<a href=\"seed-3/report.html\">seed-3</a>" ), std::string::npos );
    EXPECT_NE( readFile( out + "/seed-3/report.html" ).find( "Match report: seed-3" ), std::string::npos );
    std::filesystem::remove_all( out );
}

// coach.sh of this checkout, run with the programs of this build, its match folders in dir.
std::string
coachScript( TempDir & dir )
{
    // Called only for its effect on the environment; the path it returns is not used.
    batchScript();  // MARL_BIN
    // Puts the folders the script makes for its matches into dir, so dir has to outlive the run.
    // The variable stays set in this process afterwards.
    setenv( "TMPDIR", dir.path().c_str(), 1 );
    return FIXTURES + "/../../coach.sh";
}

// The summary of a coach.sh run, without the line that names its own folder.
std::string
summaryOf( const std::string & out )
{
    // The cut ends before the folder line because the folder differs from run to run, and two
    // summaries could not be compared otherwise. If that line is absent, the length is clipped to
    // the end of the text; if the summary itself is absent, substr throws.
    const std::string::size_type begin = out.find( "== Summary" );
    const std::string::size_type report = out.find( "report of the match: " );
    return out.substr( begin, report - begin );
}

// Two runs with the same seed and options must give the same summary, and the command printed in
// it must be the one that repeats the match. A third run without a given seed checks the same for
// a seed the script draws itself.
TEST( CoachScriptE2eTest, TheSeedIsPrintedTheOptionsReachTheMatchAndItPlaysAgain )
{
    TempDir dir;
    const std::string script = coachScript( dir );
    // What stands before the -- goes to the coach, what stands behind it to the match.
    const std::vector< std::string > args = { "--use_hetero", "off", "--", "--half_time", "100" };
    setenv( "PRACTICE_SEED", "77", 1 );
    ChildProcess first( script, args, dir, "first" );
    ASSERT_EQ( first.wait( std::chrono::seconds( 60 ) ), 0 ) << first.out() << first.err();
    ChildProcess again( script, args, dir, "again" );
    ASSERT_EQ( again.wait( std::chrono::seconds( 60 ) ), 0 ) << again.out() << again.err();
    // Both runs above need the fixed seed; it is taken away here so that the next run has to draw
    // one.
    unsetenv( "PRACTICE_SEED" );

    const std::string summary = summaryOf( first.out() );
    EXPECT_NE( summary.find( "seed 77; the same match again: PRACTICE_SEED=77 ./coach.sh --use_hetero off -- "
                             "--half_time 100\n" ),
               std::string::npos )
        << summary;
    // the server's option: two halves of 100 cycles; the coach's: no types of its own
    EXPECT_NE( summary.find( "score (cycle 200)" ), std::string::npos ) << summary;
    // Own types would be marked with this word, so its absence shows that --use_hetero off reached
    // the coach.
    EXPECT_EQ( summary.find( "(coach)" ), std::string::npos ) << summary;
    EXPECT_NE( summary.find( "inferences: " ), std::string::npos ) << summary;
    // The whole text is compared, not single figures, so any difference between the two matches
    // that reaches the summary is caught.
    EXPECT_EQ( summaryOf( again.out() ), summary );

    // a drawn seed is printed with the command that plays it again
    ChildProcess drawn( script, { "--", "--half_time", "50" }, dir, "drawn" );
    ASSERT_EQ( drawn.wait( std::chrono::seconds( 60 ) ), 0 ) << drawn.err();
    // The seed is not known beforehand, so the pattern captures it and the back reference \1
    // requires the very same digits in the command behind it.
    EXPECT_EQ( countOf( drawn.out(),
                        "\nseed ([0-9]+); the same match again: PRACTICE_SEED=\\1 ./coach.sh -- --half_time 50\n" ),
               1 )
        << drawn.out();
}

// The script has to pass the coach's failure on as status 1 and repeat its error on standard
// output, where the user reads the summary, including the suggested spelling.
TEST( CoachScriptE2eTest, AMistakeInTheCoachOptionsIsShownWithTheSummary )
{
    TempDir dir;
    ChildProcess run( coachScript( dir ), { "--use_heteroo", "off", "--", "--half_time", "50" }, dir, "run" );
    EXPECT_EQ( run.wait( std::chrono::seconds( 60 ) ), 1 ) << run.out();
    EXPECT_NE( run.out().find( "coach: ***ERROR*** unknown option --use_heteroo off: did you mean --use_hetero?" ),
               std::string::npos )
        << run.out();
}

}  // namespace
