// The practice server program on its own: how it ends, and its option errors.
// Every wait is bounded.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char ** environ;

namespace {

const std::string SERVER = std::string(MARL_BIN_DIR) + "/practice_server";

std::string
readFile(const std::string & path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Ending {
    int status = -1;     // exit status; -1 when it had to be killed
    std::string out;
    std::string err;
};

// Runs the server with args, sends it signal_number (0: none) once it is
// listening, and waits at most limit for its end.
Ending
runServer(const std::vector<std::string> & args,
          int signal_number,
          std::chrono::milliseconds limit)
{
    // CTest runs the tests of this file in parallel processes: each run needs files of its own.
    static int run_count = 0;
    const std::string stem = ::testing::TempDir() + "main_practice_server_test." + std::to_string(::getpid()) + "."
                             + std::to_string(++run_count);
    const std::string out_path = stem + ".out";
    const std::string err_path = stem + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = { SERVER };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string & arg : all) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    Ending ending;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return ending;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool signalled = signal_number == 0;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        if (! signalled && readFile(out_path).find("listening on") != std::string::npos) {
            ::kill(pid, signal_number);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ending.out = readFile(out_path);
    ending.err = readFile(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return ending;
}

TEST(MainPracticeServerTest, EndsOnTerminationSignals)
{
    for (int signal_number : { SIGTERM, SIGINT, SIGHUP }) {
        const Ending ending = runServer({ "--port", "0" }, signal_number, std::chrono::seconds(5));
        EXPECT_EQ(ending.status, 0) << signal_number;
        EXPECT_NE(ending.out.find("practice_server: final score at cycle 0: VELDOR_base 0 - 0 PRACTICE_opp"),
                  std::string::npos)
            << ending.out;
    }
}

TEST(MainPracticeServerTest, EndsWhenNoCoachComes)
{
    const Ending ending = runServer({ "--port", "0", "--idle_timeout", "0.3" }, 0, std::chrono::seconds(5));
    EXPECT_EQ(ending.status, 0);
    EXPECT_NE(ending.out.find("no coach message for 0.3 seconds"), std::string::npos) << ending.out;
}

TEST(MainPracticeServerTest, RefusesBadOptionsAndHelps)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char * text;
        bool on_error_stream;
    } cases[] = {
        { { "--help" }, 0, "--opponent_changes", false },
        { { "--port", "70000" }, 1, "out of its range", true },
        { { "--half_time", "0" }, 1, "out of its range", true },
        { { "--team_l", "SAME", "--team_r", "SAME" }, 1, "out of its range", true },
        { { "--coaches", "3" }, 1, "out of its range", true },
        { { "--no_such_option", "1" }, 1, "unknown or invalid options", true },
    };
    for (const auto & c : cases) {
        const Ending ending = runServer(c.args, 0, std::chrono::seconds(5));
        EXPECT_EQ(ending.status, c.status) << c.args[0];
        const std::string & stream = c.on_error_stream ? ending.err : ending.out;
        EXPECT_NE(stream.find(c.text), std::string::npos) << c.args[0] << ": " << stream;
    }
}

}  // namespace
