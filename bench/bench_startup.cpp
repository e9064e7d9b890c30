// Start-up of the window against its floor: an empty window of the same size in an application
// of its own. Both run alternately under a private Xvfb and are timed the same way, by an X client
// watching the server: from just before the fork until the window is mapped (MapNotify on the
// root) and until its first frame is drawn (the first damage on that window). The program's runs
// also give the time to "Servo plug-in!" on the simulated adapter (from its --verbose log).
// Target: the program within 1.2 x the empty window.
//
//   bench_startup [--runs N] [--kind K]
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kGoal = 1.2;
constexpr int kRunTimeoutMs = 15000;

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_startup: %s\n", what);
    std::exit(EXIT_FAILURE);
}

// A private server, so that no window manager or desktop takes part.
pid_t startXvfb()
{
    int fds[2];
    if (pipe(fds) != 0) fail("no pipe for Xvfb");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string display;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
    close(fds[0]);
    if (display.empty()) fail("Xvfb did not start (is it installed?)");
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return pid;
}

// The two requests of the DAMAGE extension this needs, sent raw: its headers are not a build
// dependency of the project.
xcb_extension_t damageExtension = {"DAMAGE", 0};

struct DamageRequest {
    std::uint8_t major, minor;
    std::uint16_t length;
    std::uint32_t a, b;
    std::uint8_t level, pad[3];
};

unsigned sendDamage(xcb_connection_t* c, std::uint8_t minor, std::uint32_t a, std::uint32_t b, bool reply,
                    std::size_t size)
{
    DamageRequest request{0, 0, 0, a, b, 3 /* report once, when non-empty */, {}};
    iovec parts[3];
    parts[2].iov_base = &request;
    parts[2].iov_len = size;
    xcb_protocol_request_t info{1, &damageExtension, minor, reply ? std::uint8_t{0} : std::uint8_t{1}};
    return xcb_send_request(c, reply ? XCB_REQUEST_CHECKED : 0, parts + 2, &info);
}

struct Watcher {
    xcb_connection_t* c;
    xcb_window_t root;
    std::uint8_t damageNotify;
};

Watcher connectWatcher()
{
    Watcher w{};
    for (int attempt = 0; attempt < 100; ++attempt) {
        w.c = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(w.c)) break;
        xcb_disconnect(w.c);
        w.c = nullptr;
        usleep(20000);
    }
    if (!w.c) fail("cannot connect to Xvfb");
    w.root = xcb_setup_roots_iterator(xcb_get_setup(w.c)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(w.c, &damageExtension);
    if (!damage || !damage->present) fail("the X server has no DAMAGE extension");
    w.damageNotify = damage->first_event;
    // The version must be agreed before the extension's other requests.
    const unsigned seq = sendDamage(w.c, 0, 1, 1, true, 12);
    std::free(xcb_wait_for_reply(w.c, seq, nullptr));
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(w.c, w.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(w.c);
    return w;
}

struct Times {
    double mapped = 0, frame = 0, plugIn = 0;
};

// One start: exec until mapped, first frame and (when asked) the log line.
std::optional<Times> timeOnce(Watcher& w, const std::vector<std::string>& argv, bool waitForPlugIn)
{
    int err[2];
    if (pipe(err) != 0) fail("no pipe");
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(err[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(err[1]);

    Times t;
    xcb_window_t mapped = XCB_NONE;
    std::string log;
    bool logOpen = true;
    const double deadline = start + kRunTimeoutMs;
    while (!(t.frame > 0 && (!waitForPlugIn || t.plugIn > 0)) && nowMs() < deadline) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(w.c)) {
            const double at = nowMs() - start;
            const std::uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Watched from its creation, before anything can be drawn into it.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(e);
                sendDamage(w.c, 1, xcb_generate_id(w.c), created->window, false, 16);
                xcb_flush(w.c);
            } else if (type == XCB_MAP_NOTIFY && mapped == XCB_NONE) {
                mapped = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                t.mapped = at;
            } else if (type == w.damageNotify && mapped != XCB_NONE && t.frame == 0) {
                std::uint32_t drawable;
                std::memcpy(&drawable, reinterpret_cast<const char*>(e) + 4, 4);
                if (drawable == mapped) t.frame = at;
            }
            std::free(e);
        }
        pollfd fds[2] = {{xcb_get_file_descriptor(w.c), POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, logOpen ? 2 : 1, 50) < 0 && errno != EINTR) break;
        if (logOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buffer[4096];
            const ssize_t n = read(err[0], buffer, sizeof buffer);
            if (n <= 0) logOpen = false;
            else log.append(buffer, static_cast<std::size_t>(n));
            if (t.plugIn == 0 && log.find("Servo plug-in!\n") != std::string::npos) t.plugIn = nowMs() - start;
        }
        if (xcb_connection_has_error(w.c)) fail("lost the X server");
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(err[0]);
    // Leave the previous run's events behind.
    std::free(xcb_get_input_focus_reply(w.c, xcb_get_input_focus(w.c), nullptr));
    while (xcb_generic_event_t* e = xcb_poll_for_event(w.c)) std::free(e);
    if (t.frame == 0 || (waitForPlugIn && t.plugIn == 0)) return std::nullopt;
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 31;
    std::string kind = "850";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--kind") == 0) kind = argv[i + 1];
    }
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    const pid_t xvfb = startXvfb();
    Watcher w = connectWatcher();

    const std::vector<std::string> program = {SERVO_PROGRAMMER_PATH, "--simulate", kind, "--verbose"};
    const std::vector<std::string> empty = {STARTUP_EMPTY_WINDOW_PATH};
    std::vector<double> programMapped, programFrame, plugIn, emptyMapped, emptyFrame;
    int failed = 0;
    for (int i = 0; i < 2 * runs; ++i) {
        // Alternate which goes first, so that neither always follows the other.
        const bool programTurn = (i % 2 == 0) == (i / 2 % 2 == 0);
        const std::optional<Times> t = timeOnce(w, programTurn ? program : empty, programTurn);
        if (!t) {
            ++failed;
            continue;
        }
        if (programTurn) {
            programMapped.push_back(t->mapped);
            programFrame.push_back(t->frame);
            plugIn.push_back(t->plugIn);
        } else {
            emptyMapped.push_back(t->mapped);
            emptyFrame.push_back(t->frame);
        }
    }
    xcb_disconnect(w.c);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    if (programMapped.empty() || emptyMapped.empty()) fail("no run reached its first frame");

    const double pm = median(programMapped), pf = median(programFrame), em = median(emptyMapped),
                 ef = median(emptyFrame);
    std::printf("start-up under Xvfb, medians of %zu + %zu alternate runs (%d failed)\n", programMapped.size(),
                emptyMapped.size(), failed);
    std::printf("                        mapped   first frame\n");
    std::printf("  servo-programmer %-4s %6.1f ms  %6.1f ms\n", kind.c_str(), pm, pf);
    std::printf("  empty 748 x 637 window %6.1f ms  %6.1f ms\n", em, ef);
    std::printf("  ratio                  %6.2f x   %6.2f x   (goal: <= %.1f x: %s)\n", pm / em, pf / ef, kGoal,
                pf / ef <= kGoal ? "met" : "not met");
    std::printf("  \"Servo plug-in!\"       %6.1f ms\n", median(plugIn));
    return 0;
}
