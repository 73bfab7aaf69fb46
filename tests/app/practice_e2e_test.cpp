// The coach program against the practice server, both as child processes on
// 127.0.0.1, in synchronous mode with short halves. Every wait is bounded.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char ** environ;

namespace {

const std::string COACH = std::string(MARL_BIN_DIR) + "/sample_coach";
const std::string SERVER = std::string(MARL_BIN_DIR) + "/practice_server";
const char * const TEAM = "VELDOR_base";
const char * const OTHER_TEAM = "PRACTICE_opp";
constexpr int HALF_TIME = 150;

std::string
readFile(const std::string & path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A child process with its standard output and error in files; killed if
// still running when the object goes.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string> & args,
                 const std::string & out_path,
                 const std::string & err_path)
      {
          posix_spawn_file_actions_t actions;
          posix_spawn_file_actions_init(&actions);
          posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          std::vector<char *> argv;
          for (const std::string & arg : args) {
              argv.push_back(const_cast<char *>(arg.c_str()));
          }
          argv.push_back(nullptr);
          if (posix_spawn(&M_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
              M_pid = -1;
          }
          posix_spawn_file_actions_destroy(&actions);
      }

    ~ChildProcess()
      {
          if (M_pid > 0 && ! M_done) {
              ::kill(M_pid, SIGKILL);
              ::waitpid(M_pid, nullptr, 0);
          }
      }

    ChildProcess(const ChildProcess &) = delete;
    ChildProcess & operator=(const ChildProcess &) = delete;

    bool started() const { return M_pid > 0; }

    // The exit status, or -1 when the process had to be killed after limit.
    int wait(std::chrono::milliseconds limit)
      {
          const auto deadline = std::chrono::steady_clock::now() + limit;
          while (M_pid > 0 && ! M_done) {
              int status = 0;
              if (::waitpid(M_pid, &status, WNOHANG) == M_pid) {
                  M_done = true;
                  M_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                  break;
              }
              if (std::chrono::steady_clock::now() > deadline) {
                  ::kill(M_pid, SIGKILL);
                  ::waitpid(M_pid, nullptr, 0);
                  M_done = true;
                  M_status = -1;
                  break;
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          return M_status;
      }

private:
    pid_t M_pid = -1;
    bool M_done = false;
    int M_status = -1;
};

struct MatchRun {
    int coach_status = -1;
    int server_status = -1;
    std::string coach_out;
    std::string coach_err;
    std::string server_out;
    std::string truth;
    // the coach of the other side, when there is one
    int other_status = -1;
    std::string other_out;
};

// One whole practice match: the server on a free port, then the coach (and,
// with two_coaches, a second one for the other side, which the server waits for).
MatchRun
playPracticeMatch(const std::vector<std::string> & coach_options,
                  const std::string & seed,
                  bool two_coaches = false)
{
    char dir_name[] = "/tmp/marl_practice_e2e_XXXXXX";
    const std::string dir = ::mkdtemp(dir_name) ? dir_name : "/tmp";
    const std::string truth = dir + "/truth.txt";
    MatchRun run;
    {
        ChildProcess server({ SERVER, "--port", "0", "--synch", "--verbose", "--seed", seed, "--half_time",
                              std::to_string(HALF_TIME), "--kick_off_wait", "40", "--idle_timeout", "10",
                              "--truth", truth, "--coaches", two_coaches ? "2" : "1" },
                            dir + "/server.out", dir + "/server.err");
        if (! server.started()) {
            return run;
        }
        std::string port;
        const std::regex listening("practice_server: listening on 127\\.0\\.0\\.1:([0-9]+)");
        for (int i = 0; i < 100 && port.empty(); ++i) {
            std::smatch match;
            const std::string out = readFile(dir + "/server.out");
            if (std::regex_search(out, match, listening)) {
                port = match[1];
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (! port.empty()) {
            std::vector<std::string> args = { COACH, "--team_name", TEAM, "--host", "127.0.0.1", "--port", port,
                                              "--use_team_graphic", "true" };
            args.insert(args.end(), coach_options.begin(), coach_options.end());
            ChildProcess coach(args, dir + "/coach.out", dir + "/coach.err");
            if (two_coaches) {
                ChildProcess other({ COACH, "--team_name", OTHER_TEAM, "--host", "127.0.0.1", "--port", port },
                                   dir + "/other.out", dir + "/other.err");
                run.other_status = other.wait(std::chrono::seconds(60));
            }
            run.coach_status = coach.wait(std::chrono::seconds(60));
        }
        run.server_status = server.wait(std::chrono::seconds(15));
    }
    run.coach_out = readFile(dir + "/coach.out");
    run.coach_err = readFile(dir + "/coach.err");
    run.server_out = readFile(dir + "/server.out");
    run.truth = readFile(truth);
    run.other_out = readFile(dir + "/other.out");
    for (const char * name :
         { "/truth.txt", "/server.out", "/server.err", "/coach.out", "/coach.err", "/other.out", "/other.err" }) {
        std::remove((dir + name).c_str());
    }
    ::rmdir(dir.c_str());
    return run;
}

int
countMatches(const std::string & text,
             const std::regex & pattern)
{
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern),
                                          std::sregex_iterator()));
}

struct Inference {
    int right = 0;
    int wrong = 0;
    std::string report;
};

// Checks each "determined opponent" line of a coach's output against the type
// that the truth file gives that opponent (a player of opponent_side) at that cycle.
Inference
checkInferences(const std::string & coach_out,
                const std::string & truth_text,
                char opponent_side = 'r')
{
    struct TruthChange {
        int cycle;
        int unum;
        int type;
    };
    std::vector<TruthChange> changes;
    std::istringstream truth(truth_text);
    int cycle = 0;
    char side = '?';
    int unum = 0;
    int type = 0;
    while (truth >> cycle >> side >> unum >> type) {
        if (side == opponent_side) {
            changes.push_back({ cycle, unum, type });
        }
    }
    Inference result;
    const std::regex determined("\\[([0-9]+), *[0-9]+\\] \\S+ Coach: determined opponent ([0-9]+) type = ([0-9]+)");
    for (auto it = std::sregex_iterator(coach_out.begin(), coach_out.end(), determined);
         it != std::sregex_iterator(); ++it) {
        const int at = std::stoi((*it)[1]);
        const int who = std::stoi((*it)[2]);
        const int inferred = std::stoi((*it)[3]);
        int actual = 0;
        for (const TruthChange & change : changes) {
            if (change.unum == who && change.cycle <= at) {
                actual = change.type;
            }
        }
        if (inferred == actual) {
            ++result.right;
        } else {
            ++result.wrong;
            result.report += (*it).str() + " (the type is " + std::to_string(actual) + ")\n";
        }
    }
    return result;
}

class PracticeMatchTest : public ::testing::TestWithParam<const char *> {
};

TEST_P(PracticeMatchTest, WholeMatchInThisProtocolVersion)
{
    const std::string version = GetParam();
    const MatchRun run = playPracticeMatch({ "--version", version }, "7");
    ASSERT_EQ(run.coach_status, 0) << run.coach_err;
    EXPECT_EQ(run.server_status, 0);

    // Handshake and eye mode.
    EXPECT_NE(run.server_out.find("coach of VELDOR_base (side l, version " + version + ") connected"),
              std::string::npos)
        << run.server_out;
    EXPECT_NE(run.coach_out.find("recv (ok eye on)"), std::string::npos) << run.coach_out;

    // Parameters and types received: the coach assigns types before the kick-off,
    // which the server acknowledges at cycle 0 while play has not started.
    const std::regex assigned("\\[0, [0-9]+\\] l \\(change_player_type [0-9]+ [0-9]+\\) -> \\(ok change_player_type");
    EXPECT_GE(countMatches(run.server_out, assigned), 3) << run.server_out;

    // The logo: every tile acknowledged before the kick-off, none refused.
    const std::regex tiles("side l: ([0-9]+) tiles, ([0-9]+) freeform messages, ([0-9]+) refused commands");
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(run.server_out, summary, tiles)) << run.server_out;
    EXPECT_GT(std::stoi(summary[1]), 0);
    // Announcements of opponent types within the allowed windows: none refused.
    EXPECT_GT(std::stoi(summary[2]), 0) << run.coach_out;
    EXPECT_EQ(std::stoi(summary[3]), 0) << run.server_out;

    // Hidden opponent changes inferred, never a wrong type.
    const Inference inference = checkInferences(run.coach_out, run.truth);
    EXPECT_GT(inference.right, 0) << run.coach_out;
    EXPECT_EQ(inference.wrong, 0) << inference.report;

    // The end of the game: the coach says bye after time_up and finishes.
    EXPECT_NE(run.server_out.find("coach of VELDOR_base said bye at cycle " + std::to_string(2 * HALF_TIME)),
              std::string::npos)
        << run.server_out;
    EXPECT_NE(run.coach_out.find("VELDOR_base coach: finished."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Versions, PracticeMatchTest, ::testing::Values("13", "7.5", "6"));

TEST(PracticeMatchCompressionTest, CompressedMatchRunsToTheEnd)
{
    const MatchRun run = playPracticeMatch({ "--compression", "3" }, "8");
    ASSERT_EQ(run.coach_status, 0) << run.coach_err;
    EXPECT_NE(run.coach_out.find("set compression level 3"), std::string::npos) << run.coach_out;
    EXPECT_NE(run.server_out.find("(compression 3) -> (ok compression 3)"), std::string::npos);
    EXPECT_NE(run.server_out.find("said bye at cycle " + std::to_string(2 * HALF_TIME)), std::string::npos)
        << run.server_out;
    const std::regex refused("side l: [0-9]+ tiles, [0-9]+ freeform messages, 0 refused commands");
    EXPECT_TRUE(std::regex_search(run.server_out, refused)) << run.server_out;
}

}  // namespace

namespace {

TEST(PracticeMatchTwoCoachesTest, EachCoachInfersTheOtherSidesTypes)
{
    const MatchRun run = playPracticeMatch({}, "9", true);
    ASSERT_EQ(run.coach_status, 0) << run.coach_err;
    ASSERT_EQ(run.other_status, 0) << run.other_out;
    EXPECT_NE(run.server_out.find("coach of PRACTICE_opp (side r, version 13) connected"), std::string::npos);
    // No stand-in: every change of a side comes from its own coach or the kick-off.
    EXPECT_NE(run.server_out.find("side r: 0 tiles, "), std::string::npos) << run.server_out;
    const std::regex no_stand_in("side [lr]: .* 0 stand-in changes");
    EXPECT_EQ(countMatches(run.server_out, no_stand_in), 2) << run.server_out;

    for (const auto & coach : { std::make_pair(&run.coach_out, 'r'), std::make_pair(&run.other_out, 'l') }) {
        const Inference inference = checkInferences(*coach.first, run.truth, coach.second);
        EXPECT_GT(inference.right, 0) << *coach.first;
        EXPECT_EQ(inference.wrong, 0) << inference.report;
    }
}

}  // namespace
