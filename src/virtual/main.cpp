// servo-virtual-adapter: serves the simulated adapter as a kernel HID device through /dev/uhid,
// so the real program reaches it on a real hidraw node. Needs the uhid module and root.

#include "virtual/ControlCommand.h"
#include "virtual/VirtualAdapter.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

struct Options {
    std::int32_t kind = 850;
    std::uint64_t seed = 0;
    ReportLayout layout = ReportLayout::NumberedReports;
    bool log = false;
};

constexpr const char* kUsage =
    "Usage: servo-virtual-adapter [--kind K] [--seed N] [--no-report-id] [--log]\n"
    "Serves a simulated servo adapter (USB 0471:13AA, \"Servo Adapter 1.2\") as a kernel HID device\n"
    "through /dev/uhid, plugged in at start. Needs root and the uhid module (modprobe uhid).\n"
    "\n"
    "  --kind K        the servo on the adapter: 850 (default), 855, 438, 760, or 0 for none\n"
    "  --seed N        a servo of its own name, production date and uninterpreted bytes (default 0:\n"
    "                  the factory image)\n"
    "  --no-report-id  declare 64-byte reports without a report ID (default: report ID 4 and 63 bytes)\n"
    "  --log           print every request (>) and reply (<) in hex on standard error\n"
    "\n"
    "Control lines on standard input: plug, unplug, servo on, servo off, kind K, quit,\n"
    "fault refused|error|noreply|unplug [N [CC]] (the Nth request from now, default the next;\n"
    "with CC, the Nth with command byte CC in hex, e.g. fault unplug 1 cb).\n"
    "Ends on quit, Ctrl+C or SIGTERM; the end of standard input leaves it serving.\n";

[[noreturn]] void usageError(const std::string& message)
{
    std::cerr << "servo-virtual-adapter: " << message << "\n\n" << kUsage;
    std::exit(2);
}

Options parseOptions(int argc, char** argv)
{
    static const option longOptions[] = {
        {"kind", required_argument, nullptr, 'k'}, {"seed", required_argument, nullptr, 's'},
        {"no-report-id", no_argument, nullptr, 'n'}, {"log", no_argument, nullptr, 'l'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    for (int c; (c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1;) {
        switch (c) {
        case 'k': {
            char* end = nullptr;
            const long kind = std::strtol(optarg, &end, 10);
            if (*optarg == '\0' || *end != '\0' || !knownServoKind(static_cast<std::int32_t>(kind)))
                usageError(std::string("unknown servo kind '") + optarg + "'");
            options.kind = static_cast<std::int32_t>(kind);
            break;
        }
        case 's': {
            char* end = nullptr;
            errno = 0;
            const unsigned long long seed = std::strtoull(optarg, &end, 10);
            if (*optarg < '0' || *optarg > '9' || *end != '\0' || errno == ERANGE)
                usageError(std::string("the seed must be a whole number of at least 0, not '") + optarg + "'");
            options.seed = seed;
            break;
        }
        case 'n':
            options.layout = ReportLayout::PlainReports;
            break;
        case 'l':
            options.log = true;
            break;
        case 'h':
            std::cout << kUsage;
            std::exit(0);
        default:
            usageError("unknown option");
        }
    }
    if (optind < argc) usageError(std::string("unexpected argument '") + argv[optind] + "'");
    return options;
}

// Control lines arrive in pieces of any size; whole lines are handed on one by one.
class ControlInput {
public:
    // False once standard input has ended.
    bool open() const { return open_; }

    // Reads what is there and carries out every whole line. False when the adapter is to stop.
    bool take(VirtualAdapter& adapter)
    {
        char buffer[512];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            open_ = got < 0 && errno == EINTR;
            return true;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!carryOut(adapter, line)) return false;
        }
        return true;
    }

private:
    static bool carryOut(VirtualAdapter& adapter, const std::string& line)
    {
        const auto parsed = parseControlLine(line);
        if (!parsed) return true;
        if (const auto* message = std::get_if<std::string>(&*parsed)) {
            std::cerr << "servo-virtual-adapter: " << *message << '\n';
            return true;
        }
        return adapter.apply(std::get<ControlCommand>(*parsed));
    }

    bool open_ = true;
    std::string pending_;
};

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);

    struct sigaction action{};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    UhidDevice uhid;
    if (!uhid.opened()) {
        std::cerr << "servo-virtual-adapter: cannot open /dev/uhid: " << std::strerror(errno)
                  << ". Load the module (modprobe uhid) and run as root.\n";
        return 1;
    }
    VirtualAdapter adapter(uhid, options.layout, options.kind, options.seed, options.log ? &std::cerr : nullptr);
    if (!adapter.plug()) {
        std::cerr << "servo-virtual-adapter: the kernel refused the HID device: " << std::strerror(errno) << '\n';
        return 1;
    }

    ControlInput control;
    while (!stopRequested) {
        pollfd fds[2] = {{uhid.fd(), POLLIN, 0}, {control.open() ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            std::cerr << "servo-virtual-adapter: " << std::strerror(errno) << '\n';
            return 1;
        }
        if (fds[0].revents & POLLIN) adapter.serveKernelEvent();
        if ((fds[1].revents & (POLLIN | POLLHUP)) && !control.take(adapter)) break;
    }
    adapter.unplug();
    return 0;
}
