#include "practice/practice_server.h"

#include "marl/common/player_param.h"
#include "marl/common/server_param.h"
#include "practice/player_type_draw.h"
#include "practice/server_messages.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace practice {

namespace {

constexpr int GAME_OVER_WAIT_MSEC = 1000;    // how long coaches may stay after time_over
constexpr std::size_t MAX_DATAGRAM = 8192;
constexpr double SHORT_NAMES_VERSION = 7.0;

MatchSettings
matchSettings(const PracticeOptions & options)
{
    MatchSettings settings;
    settings.half_time = options.half_time;
    settings.kick_off_wait = options.kick_off_wait;
    settings.half_time_break = options.half_time_break;
    settings.nr_extra_halfs = options.nr_extra_halfs;
    settings.extra_half_time = options.extra_half_time;
    settings.disturbances = ! options.clean_motion;
    return settings;
}

std::vector<marl::PlayerType>
drawTypes(std::mt19937 & rng)
{
    return drawPlayerTypes(marl::ServerParam::instance(), marl::PlayerParam::instance(), rng);
}

// A datagram socket on 127.0.0.1:port, non-blocking and closed on exec; -1
// with a line on standard error when it cannot be made.
int
openLoopbackSocket(int port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        std::perror("practice_server: socket");
        return -1;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) < 0) {
        std::perror("practice_server: bind");
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        std::perror("practice_server: fcntl");
        ::close(fd);
        return -1;
    }
    return fd;
}

int
boundPort(int fd)
{
    sockaddr_in addr{};
    socklen_t length = sizeof(addr);
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) < 0) {
        return 0;
    }
    return ntohs(addr.sin_port);
}

bool
samePeer(const sockaddr_in & a,
         const sockaddr_in & b)
{
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// The command's keyword: the word after the opening parenthesis.
std::string
keywordOf(const std::string & text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i >= text.size() || text[i] != '(') {
        return std::string();
    }
    ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '(' && text[i] != ')') {
        ++i;
    }
    return text.substr(start, i - start);
}

// Reads the text with a scanf format that ends in "%n" and checks that the
// whole text was consumed.
template <typename... Args>
bool
scanWhole(const std::string & text,
          const char * format,
          int expected,
          Args *... args)
{
    int consumed = -1;
    const int read = std::sscanf(text.c_str(), format, args..., &consumed);
    return read == expected && consumed == static_cast<int>(text.size());
}

// The quoted strings of a text, in order; false when a quote is not closed.
bool
quotedStrings(const std::string & text,
              std::size_t from,
              std::vector<std::string> & strings)
{
    strings.clear();
    std::size_t i = text.find('"', from);
    while (i != std::string::npos) {
        const std::size_t end = text.find('"', i + 1);
        if (end == std::string::npos) {
            return false;
        }
        strings.push_back(text.substr(i + 1, end - i - 1));
        i = text.find('"', end + 1);
    }
    return true;
}

// Characters of a coach's freeform text.
bool
freeformCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("().+*/?<>_- ", c) != nullptr;
}

const char *
changeReply(ChangeResult result)
{
    switch (result) {
    case ChangeResult::OK:
        return "";
    case ChangeResult::NO_SUCH_PLAYER:
        return "(warning no_such_player)";
    case ChangeResult::OUT_OF_RANGE_TYPE:
        return "(error out_of_range_player_type)";
    case ChangeResult::CANNOT_SUB_WHILE_PLAYON:
        return "(warning cannot_sub_while_playon)";
    case ChangeResult::NO_SUBS_LEFT:
        return "(warning no_subs_left)";
    case ChangeResult::MAX_OF_THAT_TYPE:
        return "(warning max_of_that_type_on_field)";
    }
    return "";
}

const char * const ILLEGAL_FORM = "(error illegal_command_form)";

}  // namespace

std::string
datagramText(const char * data,
             std::size_t length)
{
    std::size_t end = 0;
    while (end < length && data[end] != '\0') {
        ++end;
    }
    while (end > 0 && std::isspace(static_cast<unsigned char>(data[end - 1]))) {
        --end;
    }
    return std::string(data, end);
}

int
freeformBudget(int cycle,
               int normal_time,
               int count_max)
{
    if (normal_time <= 0 || count_max <= 0) {
        return count_max;
    }
    return count_max * (1 + std::max(0, cycle) / normal_time);
}

bool
validTile(const std::vector<std::string> & strings)
{
    if (strings.empty()) {
        return false;
    }
    int width = 0;
    int height = 0;
    int colours = 0;
    int chars_per_pixel = 0;
    if (std::sscanf(strings[0].c_str(), "%d %d %d %d", &width, &height, &colours, &chars_per_pixel) != 4
        || width != 8 || height != 8 || colours < 1 || chars_per_pixel != 1
        || strings.size() != static_cast<std::size_t>(1 + colours + height)) {
        return false;
    }
    for (std::size_t row = 1 + colours; row < strings.size(); ++row) {
        if (strings[row].size() != static_cast<std::size_t>(width)) {
            return false;
        }
    }
    return true;
}

PracticeServer::CoachLink::CoachLink(int side)
    : guard(std::string("practice_server: coach ") + sideChar(side))
{
}

PracticeServer::PracticeServer(const PracticeOptions & options)
    : M_options(options),
      M_rng(options.seed),
      M_types(drawTypes(M_rng)),
      M_physics(marl::ServerParam::instance(), M_rng),
      M_match(matchSettings(options), M_types, marl::ServerParam::instance(), marl::PlayerParam::instance(),
              M_physics, M_rng, *this),
      M_stand_in{ StandInCoach(LEFT, options.opponent_changes, options.kick_off_wait,
                               marl::PlayerParam::instance().subsMax(), M_rng),
                  StandInCoach(RIGHT, options.opponent_changes, options.kick_off_wait,
                               marl::PlayerParam::instance().subsMax(), M_rng) },
      M_coaches{ CoachLink(LEFT), CoachLink(RIGHT) },
      M_team_names{ options.team_l, options.team_r },
      M_delivery(marl::ServerParam::instance().clangMessDelay(), options.heard_file.empty() ? nullptr : &M_heard),
      M_talk(options.seed, marl::ServerParam::instance(), options.said_file.empty() ? nullptr : &M_said)
{
    for (CoachLink & coach : M_coaches) {
        coach.late_freeforms_left = options.late_freeforms;
    }
    M_view_buffer.reserve(4096);
}

PracticeServer::~PracticeServer()
{
    for (CoachLink & coach : M_coaches) {
        if (coach.fd >= 0) {
            ::close(coach.fd);
        }
    }
    if (M_init_fd >= 0) {
        ::close(M_init_fd);
    }
}

bool
PracticeServer::open()
{
    M_init_fd = openLoopbackSocket(M_options.port);
    if (M_init_fd < 0) {
        return false;
    }
    M_port = boundPort(M_init_fd);
    if (! M_options.truth_file.empty()) {
        M_truth.open(M_options.truth_file);
        if (! M_truth) {
            std::cerr << "practice_server: cannot write the truth file " << M_options.truth_file << std::endl;
            return false;
        }
    }
    if (! M_options.stamina_file.empty()) {
        M_stamina.open(M_options.stamina_file);
        if (! M_stamina) {
            std::cerr << "practice_server: cannot write the stamina file " << M_options.stamina_file << std::endl;
            return false;
        }
    }
    if (! M_options.heard_file.empty()) {
        M_heard.open(M_options.heard_file);
        if (! M_heard) {
            std::cerr << "practice_server: cannot write the heard file " << M_options.heard_file << std::endl;
            return false;
        }
    }
    if (! M_options.said_file.empty()) {
        M_said.open(M_options.said_file);
        if (! M_said) {
            std::cerr << "practice_server: cannot write the said file " << M_options.said_file << std::endl;
            return false;
        }
    }
    if (! M_options.disturbances_file.empty()) {
        M_disturbances.open(M_options.disturbances_file);
        if (! M_disturbances) {
            std::cerr << "practice_server: cannot write the disturbances file " << M_options.disturbances_file
                      << std::endl;
            return false;
        }
    }
    return true;
}

bool
PracticeServer::anyCoachConnected() const
{
    return M_coaches[LEFT].connected || M_coaches[RIGHT].connected;
}

bool
PracticeServer::waitingForDone() const
{
    return M_coaches[LEFT].waiting_done || M_coaches[RIGHT].waiting_done;
}

bool
PracticeServer::allCoachesGone() const
{
    return ! anyCoachConnected();
}

bool
PracticeServer::stepDue(Clock::time_point now) const
{
    const auto since_step = std::chrono::duration_cast<std::chrono::milliseconds>(now - M_last_step).count();
    if (M_options.synch && waitingForDone()) {
        for (const CoachLink & coach : M_coaches) {
            if (coach.waiting_done
                && std::chrono::duration_cast<std::chrono::milliseconds>(now - coach.think_sent).count()
                       < M_options.think_wait) {
                return false;
            }
        }
        return true;
    }
    if (M_options.synch && (M_coaches[LEFT].eye || M_coaches[RIGHT].eye)) {
        return true;  // every (done) is in
    }
    return since_step >= marl::ServerParam::instance().simulatorStep();
}

int
PracticeServer::pollTimeoutMsec(Clock::time_point now) const
{
    if (! M_started || M_match.isOver()) {
        return 100;
    }
    if (stepDue(now)) {
        return 0;
    }
    return 5;
}

int
PracticeServer::run(const volatile std::sig_atomic_t & stop)
{
    std::cout << "practice_server: listening on 127.0.0.1:" << M_port << std::endl;
    M_last_activity = Clock::now();
    M_last_step = M_last_activity;
    while (! stop) {
        const Clock::time_point now = Clock::now();
        pollfd fds[3];
        int sides[3];
        nfds_t count = 0;
        fds[count] = { M_init_fd, POLLIN, 0 };
        sides[count++] = -1;
        for (int side : { LEFT, RIGHT }) {
            if (M_coaches[side].fd >= 0) {
                fds[count] = { M_coaches[side].fd, POLLIN, 0 };
                sides[count++] = side;
            }
        }
        if (::poll(fds, count, pollTimeoutMsec(now)) < 0 && errno != EINTR) {
            std::perror("practice_server: poll");
            return 1;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents & POLLIN) {
                receiveAll(fds[i].fd, sides[i]);
            }
        }

        const Clock::time_point after = Clock::now();
        // Silence matters while nobody is connected, or while a (done) is overdue;
        // an unsynchronised coach may well stay silent for long.
        const bool silence_matters = ! anyCoachConnected() || (M_options.synch && waitingForDone());
        const double idle = std::chrono::duration<double>(after - M_last_activity).count();
        if (silence_matters && idle > M_options.idle_timeout) {
            std::cout << "practice_server: no coach message for " << M_options.idle_timeout
                      << " seconds, ending." << std::endl;
            break;
        }
        if (M_match.isOver()) {
            const auto since_over
                = std::chrono::duration_cast<std::chrono::milliseconds>(after - M_over_time).count();
            if (allCoachesGone() || since_over > GAME_OVER_WAIT_MSEC) {
                break;
            }
            continue;
        }
        if (M_started && stepDue(after)) {
            doStep();
        }
    }
    printSummary();
    return 0;
}

void
PracticeServer::doStep()
{
    M_last_step = Clock::now();
    for (int side : { LEFT, RIGHT }) {
        M_stand_in[side].beforeStep(M_match, M_coaches[side].connected);
    }
    M_match.step();
    M_delivery.afterStep(M_match.cycle(), M_match.mode() == Mode::PLAY_ON);
    writeStamina();
    sendGlobalViews();
    // the players say their messages during the cycle they have just seen
    for (const SaidMessage & said : M_talk.speak(M_match)) {
        sendToAll(playerHearMessage(M_match.cycle(), M_team_names[said.side], said));
    }
    if (M_match.isOver()) {
        M_over_time = Clock::now();
    }
}

void
PracticeServer::writeStamina()
{
    if (! M_stamina.is_open()) {
        return;
    }
    // the cycle of the view that follows the step
    const long cycle = M_match.cycle();
    for (const MatchPlayer & player : M_match.players()) {
        const PlayerBody & body = player.body;
        M_stamina << cycle << ' ' << sideChar(player.side) << ' ' << player.unum << ' ' << body.stamina << ' '
                  << body.effort << ' ' << body.capacity << '\n';
    }
}

void
PracticeServer::sendGlobalViews()
{
    for (int side : { LEFT, RIGHT }) {
        CoachLink & coach = M_coaches[side];
        if (! coach.connected || ! coach.eye) {
            continue;
        }
        writeGlobalView(M_view_buffer, "see_global", M_match, M_team_names[LEFT], M_team_names[RIGHT],
                        coach.version);
        send(coach, M_view_buffer);
        if (M_options.synch && ! M_match.isOver()) {
            send(coach, "(think)");
            coach.waiting_done = true;
            coach.think_sent = Clock::now();
        }
    }
}

void
PracticeServer::onRefereeWord(int cycle,
                              const std::string & word)
{
    if (word == "play_on") {
        M_playon_start_cycle = cycle;
    }
    if (M_options.verbose) {
        std::cout << "practice_server: [" << cycle << "] referee " << word << std::endl;
    }
    sendToAll("(hear " + std::to_string(cycle) + " referee " + word + ")");
}

void
PracticeServer::onTypeChange(int cycle,
                             int side,
                             int unum,
                             int type)
{
    M_type_changes.push_back({ cycle, side, unum, type });
    if (M_truth.is_open()) {
        M_truth << cycle << ' ' << sideChar(side) << ' ' << unum << ' ' << type << std::endl;
    }
    const std::string number = std::to_string(unum);
    if (M_coaches[side].connected) {
        send(M_coaches[side], "(change_player_type " + number + ' ' + std::to_string(type) + ")");
    }
    if (M_coaches[otherSide(side)].connected) {
        send(M_coaches[otherSide(side)], "(change_player_type " + number + ")");
    }
}

void
PracticeServer::onDisturbance(int cycle,
                              int side,
                              int unum,
                              Disturbance kind)
{
    if (M_disturbances.is_open()) {
        M_disturbances << cycle << ' ' << sideChar(side) << ' ' << unum << ' ' << disturbanceName(kind) << std::endl;
    }
}

void
PracticeServer::receiveAll(int fd,
                           int side)
{
    char buffer[MAX_DATAGRAM];
    for (;;) {
        sockaddr_in from{};
        socklen_t from_length = sizeof(from);
        const ssize_t n = ::recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from),
                                     &from_length);
        if (n < 0) {
            return;  // nothing left (or a transient error): the loop polls again
        }
        M_last_activity = Clock::now();
        takeDatagram(side, buffer, static_cast<std::size_t>(n), from);
    }
}

void
PracticeServer::takeDatagram(int side,
                             const char * data,
                             std::size_t length,
                             const sockaddr_in & from)
{
    if (side < 0) {
        handleInitPort(datagramText(data, length), from);
        return;
    }
    CoachLink & coach = M_coaches[side];
    if (! coach.guard.check(marl::toEndpoint(from), length, std::cerr) || ! coach.connected) {
        return;
    }
    if (coach.decompressor) {
        std::string plain;
        coach.decompressor->decompress(data, static_cast<int>(length), plain);
        if (plain.empty()) {
            std::cerr << "practice_server: coach " << sideChar(side)
                      << ": an uncompressed or damaged message while compression is on" << std::endl;
            return;
        }
        handleCommand(side, datagramText(plain.data(), plain.size()));
    } else {
        handleCommand(side, datagramText(data, length));
    }
}

void
PracticeServer::handleInitPort(const std::string & text,
                               const sockaddr_in & from)
{
    for (const CoachLink & coach : M_coaches) {
        if (coach.connected && samePeer(from, coach.peer)) {
            sendFromInitPort(from, "(error only_init_allowed_on_init_port)");
            return;
        }
    }
    if (keywordOf(text) != "init") {
        sendFromInitPort(from, "(error unknown_command)");
        return;
    }
    handleInit(text, from);
}

void
PracticeServer::handleInit(const std::string & text,
                           const sockaddr_in & from)
{
    // (init TEAM (version V)) or (init TEAM COACHNAME (version V))
    char team[64] = "";
    char coach_name[64] = "";
    double version = 0.0;
    const bool plain = scanWhole(text, " ( init %63[^ ()] ( version %lf ) ) %n", 2, team, &version);
    const bool named = ! plain
        && scanWhole(text, " ( init %63[^ ()] %63[^ ()] ( version %lf ) ) %n", 3, team, coach_name, &version);
    if ((! plain && ! named) || version < 1.0) {
        sendFromInitPort(from, ILLEGAL_FORM);
        return;
    }
    if (version < MIN_COACH_VERSION) {
        sendFromInitPort(from, "(error illegal_client_version)");
        return;
    }
    int side = -1;
    for (int s : { LEFT, RIGHT }) {
        if (M_team_names[s] == team) {
            side = s;
        }
    }
    if (side < 0) {
        sendFromInitPort(from, "(error no_such_team)");
        return;
    }
    CoachLink & coach = M_coaches[side];
    if (coach.connected) {
        sendFromInitPort(from, "(error already_have_coach)");
        return;
    }
    if (coach.fd < 0) {
        coach.fd = openLoopbackSocket(0);
        if (coach.fd < 0) {
            return;
        }
    }
    coach.connected = true;
    coach.said_bye = false;
    coach.peer = from;
    coach.guard.acceptOnly(marl::toEndpoint(from));
    coach.version = version;
    coach.eye = false;
    coach.waiting_done = false;
    coach.pending_compression = -1;
    coach.compressor.reset();
    coach.decompressor.reset();
    std::cout << "practice_server: coach of " << team << " (side " << sideChar(side) << ", version " << version
              << ") connected" << std::endl;

    send(coach, std::string("(init ") + sideChar(side) + " ok)");
    if (version >= PARAMETER_MESSAGES_VERSION) {
        send(coach, serverParamMessage(marl::ServerParam::instance(), version));
        send(coach, playerParamMessage(marl::PlayerParam::instance(), version));
        for (const marl::PlayerType & type : M_types) {
            send(coach, playerTypeMessage(type, version));
        }
    }
    for (int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum) {
        send(coach, "(clang (ver (p \"" + M_team_names[side] + "\" " + std::to_string(unum)
                        + (unum == 1 ? " goalie" : "") + ") 7 16))");
    }
    const int connected = (M_coaches[LEFT].connected ? 1 : 0) + (M_coaches[RIGHT].connected ? 1 : 0);
    if (! M_started && connected >= M_options.coaches) {
        M_started = true;
        M_last_step = Clock::now();
    }
}

void
PracticeServer::handleCommand(int side,
                              const std::string & text)
{
    using Handler = std::string (PracticeServer::*)(int, const std::string &);
    static const struct {
        const char * keyword;
        Handler handler;
    } COMMANDS[] = {
        { "done", &PracticeServer::commandDone },
        { "change_player_type", &PracticeServer::commandChangePlayerType },
        { "team_graphic", &PracticeServer::commandTeamGraphic },
        { "say", &PracticeServer::commandSay },
        { "eye", &PracticeServer::commandEye },
        { "look", &PracticeServer::commandLook },
        { "check_ball", &PracticeServer::commandCheckBall },
        { "team_names", &PracticeServer::commandTeamNames },
        { "compression", &PracticeServer::commandCompression },
        { "bye", &PracticeServer::commandBye },
    };
    const std::string keyword = keywordOf(text);
    std::string reply = "(error unknown_command)";
    for (const auto & command : COMMANDS) {
        if (keyword == command.keyword) {
            reply = (this->*command.handler)(side, text);
            break;
        }
    }
    CoachLink & coach = M_coaches[side];
    if (reply.compare(0, 4, "(ok ") != 0 && ! reply.empty()) {
        ++coach.refused_commands;
    }
    if (M_options.verbose && keyword != "done") {
        std::cout << "practice_server: [" << M_match.cycle() << ", " << M_match.stoppedSteps() << "] "
                  << sideChar(side) << ' ' << text << " -> " << (reply.empty() ? "-" : reply) << std::endl;
    }
    if (! reply.empty() && coach.connected) {
        send(coach, reply);
    }
    applyPendingCompression(coach);
}

std::string
PracticeServer::commandDone(int side,
                            const std::string & text)
{
    if (text != "(done)") {
        return ILLEGAL_FORM;
    }
    M_coaches[side].waiting_done = false;
    return std::string();
}

std::string
PracticeServer::commandChangePlayerType(int side,
                                        const std::string & text)
{
    int unum = 0;
    int type = 0;
    if (! scanWhole(text, " ( change_player_type %d %d ) %n", 2, &unum, &type)) {
        return ILLEGAL_FORM;
    }
    const ChangeResult result = M_match.changePlayerType(side, unum, type);
    if (result != ChangeResult::OK) {
        return changeReply(result);
    }
    return "(ok change_player_type " + std::to_string(unum) + ' ' + std::to_string(type) + ")";
}

std::string
PracticeServer::commandTeamGraphic(int side,
                                   const std::string & text)
{
    int x = 0;
    int y = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), " ( team_graphic ( %d %d %n", &x, &y, &consumed) != 2 || consumed == 0
        || text.size() < 2 || text.compare(text.size() - 2, 2, "))") != 0) {
        return ILLEGAL_FORM;
    }
    if (M_match.kickedOff()) {
        return "(warning only_before_kick_off)";
    }
    std::vector<std::string> strings;
    if (! quotedStrings(text, static_cast<std::size_t>(consumed), strings) || ! validTile(strings)) {
        return "(error invalid_xpm_data)";
    }
    const std::string ok = "(ok team_graphic " + std::to_string(x) + ' ' + std::to_string(y) + ")";
    if (x < 0 || x > 31 || y < 0 || y > 7) {
        // The server warns and still acknowledges.
        send(M_coaches[side], "(warning invalid_tile_location)");
        return ok;
    }
    ++M_coaches[side].tiles_acknowledged;
    return ok;
}

bool
PracticeServer::freeformAllowedNow() const
{
    if (M_match.mode() != Mode::PLAY_ON) {
        return true;
    }
    return marl::ServerParam::instance().freeformWindowOpen(M_match.cycle() - M_playon_start_cycle);
}

std::string
PracticeServer::commandSay(int side,
                           const std::string & text)
{
    CoachLink & coach = M_coaches[side];
    std::string message;
    char quoted[512] = "";
    if (coach.version >= SHORT_NAMES_VERSION) {
        // (say (freeform "TEXT"))
        if (! scanWhole(text, " ( say ( freeform \"%511[^\"]\" ) ) %n", 1, quoted)) {
            return ILLEGAL_FORM;
        }
        message = quoted;
    } else {
        // (say TEXT)
        if (text.size() < 7 || text.compare(0, 5, "(say ") != 0 || text.back() != ')') {
            return ILLEGAL_FORM;
        }
        message = text.substr(5, text.size() - 6);
    }
    const marl::ServerParam & sp = marl::ServerParam::instance();
    if (message.empty() || static_cast<int>(message.size()) > sp.sayCoachMsgSize()
        || ! std::all_of(message.begin(), message.end(), freeformCharacter)) {
        return ILLEGAL_FORM;
    }
    const char * const PLAY_ON_REFUSAL = "(error cannot_say_freeform_while_playon)";
    if (! freeformAllowedNow()) {
        return PLAY_ON_REFUSAL;
    }
    if (isSetPlay(M_match.mode()) && coach.late_freeforms_left > 0) {
        // As if the message came after the server stopped waiting for the
        // coach and the kick had turned the set play into play_on.
        --coach.late_freeforms_left;
        return PLAY_ON_REFUSAL;
    }
    // Normal time as announced, the way the coach counts it too.
    const int normal_time = static_cast<int>(sp.normalTimeCycles());
    if (coach.freeform_count >= freeformBudget(M_match.cycle(), normal_time, sp.sayCoachCntMax())) {
        return "(error said_too_many_messages)";
    }
    ++coach.freeform_count;
    M_delivery.accept(side, M_match.cycle(), message, M_match.mode() == Mode::PLAY_ON);
    return "(ok say)";
}

std::string
PracticeServer::commandEye(int side,
                           const std::string & text)
{
    char mode[16] = "";
    if (! scanWhole(text, " ( eye %15[a-z] ) %n", 1, mode)) {
        return ILLEGAL_FORM;
    }
    const std::string word(mode);
    if (word != "on" && word != "off") {
        return "(error illegal_mode)";
    }
    M_coaches[side].eye = word == "on";
    if (! M_coaches[side].eye) {
        M_coaches[side].waiting_done = false;
    }
    return "(ok eye " + word + ")";
}

std::string
PracticeServer::commandLook(int side,
                            const std::string & text)
{
    if (! scanWhole(text, " ( look ) %n", 0)) {
        return ILLEGAL_FORM;
    }
    std::string view;
    writeGlobalView(view, "ok look", M_match, M_team_names[LEFT], M_team_names[RIGHT], M_coaches[side].version);
    return view;
}

std::string
PracticeServer::commandCheckBall(int,
                                 const std::string & text)
{
    if (! scanWhole(text, " ( check_ball ) %n", 0)) {
        return ILLEGAL_FORM;
    }
    return "(ok check_ball " + std::to_string(M_match.cycle()) + ' ' + M_match.ballPlace() + ")";
}

std::string
PracticeServer::commandTeamNames(int,
                                 const std::string & text)
{
    if (! scanWhole(text, " ( team_names ) %n", 0)) {
        return ILLEGAL_FORM;
    }
    // Both teams take part (built-in players); the server breaks the line between them.
    return "(ok team_names (team l " + M_team_names[LEFT] + ")\n(team r " + M_team_names[RIGHT] + "))";
}

std::string
PracticeServer::commandCompression(int side,
                                   const std::string & text)
{
    int level = 0;
    if (! scanWhole(text, " ( compression %d ) %n", 1, &level)) {
        return ILLEGAL_FORM;
    }
    if (level < 0 || level > 9) {
        return "(warning compression_unsupported)";
    }
    // The confirmation still travels uncompressed; handleCommand switches after sending it.
    M_coaches[side].pending_compression = level;
    return "(ok compression " + std::to_string(level) + ")";
}

void
PracticeServer::applyPendingCompression(CoachLink & coach)
{
    if (coach.pending_compression < 0) {
        return;
    }
    coach.compressor.reset();
    coach.decompressor.reset();
    if (coach.pending_compression > 0) {
        coach.compressor = std::make_unique<marl::GZCompressor>(coach.pending_compression);
        coach.decompressor = std::make_unique<marl::GZDecompressor>();
    }
    coach.pending_compression = -1;
}

std::string
PracticeServer::commandBye(int side,
                           const std::string & text)
{
    if (! scanWhole(text, " ( bye ) %n", 0)) {
        return ILLEGAL_FORM;
    }
    CoachLink & coach = M_coaches[side];
    coach.connected = false;
    coach.said_bye = true;
    coach.eye = false;
    coach.waiting_done = false;
    coach.pending_compression = -1;
    coach.compressor.reset();
    coach.decompressor.reset();
    std::cout << "practice_server: coach of " << M_team_names[side] << " said bye at cycle " << M_match.cycle()
              << std::endl;
    return std::string();
}

void
PracticeServer::send(CoachLink & coach,
                     const std::string & text)
{
    if (coach.fd < 0) {
        return;
    }
    const char * data = text.c_str();
    std::size_t length = text.size() + 1;  // with the terminating NUL
    if (coach.compressor) {
        coach.compressor->compress(text.c_str(), static_cast<int>(text.size() + 1), M_send_buffer);
        data = M_send_buffer.data();
        length = M_send_buffer.size();
    }
    if (::sendto(coach.fd, data, length, 0, reinterpret_cast<const sockaddr *>(&coach.peer), sizeof(coach.peer))
        < 0) {
        std::perror("practice_server: sendto");
    }
}

void
PracticeServer::sendFromInitPort(const sockaddr_in & to,
                                 const std::string & text)
{
    // the init port answers only to refuse
    ++M_init_port_refusals;
    if (::sendto(M_init_fd, text.c_str(), text.size() + 1, 0, reinterpret_cast<const sockaddr *>(&to), sizeof(to))
        < 0) {
        std::perror("practice_server: sendto");
    }
}

void
PracticeServer::sendToAll(const std::string & text)
{
    for (CoachLink & coach : M_coaches) {
        if (coach.connected) {
            send(coach, text);
        }
    }
}

void
PracticeServer::printSummary() const
{
    std::cout << "practice_server: final score at cycle " << M_match.cycle() << ": " << M_team_names[LEFT] << ' '
              << M_match.score(LEFT) << " - " << M_match.score(RIGHT) << ' ' << M_team_names[RIGHT] << std::endl;
    for (int side : { LEFT, RIGHT }) {
        const CoachLink & coach = M_coaches[side];
        std::cout << "practice_server: side " << sideChar(side) << ": " << coach.tiles_acknowledged
                  << " tiles, " << coach.freeform_count << " freeform messages, " << coach.refused_commands
                  << " refused commands, " << M_stand_in[side].changesMade() << " stand-in changes, "
                  << M_match.subsUsed(side) << " substitutions after kick-off" << std::endl;
        coach.guard.reportSummary(std::cerr);
    }
    std::cout << "practice_server: init port: " << M_init_port_refusals << " refused messages" << std::endl;
    printToldTypes();
}

void
PracticeServer::printToldTypes() const
{
    for (const TypeChange & change : M_type_changes) {
        const int told_side = otherSide(change.side);
        if (M_coaches[told_side].version <= 0.0) {
            continue;  // nobody there to tell the players
        }
        std::cout << "practice_server: side " << sideChar(change.side) << " player " << change.unum << " type "
                  << change.type << " from cycle " << change.cycle << ": ";
        const int heard = M_delivery.heardTypeAt(told_side, change.unum, change.type, change.cycle);
        if (heard < 0) {
            std::cout << "never heard by side " << sideChar(told_side) << std::endl;
        } else {
            std::cout << "heard by side " << sideChar(told_side) << " at cycle " << heard << std::endl;
        }
    }
}

}  // namespace practice
