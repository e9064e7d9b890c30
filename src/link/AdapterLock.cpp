#include "link/AdapterLock.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <utility>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kAnotherProgram = "another program";

// Larger than any note this program writes; anything longer is not one.
constexpr std::size_t kMaxNote = 512;
constexpr std::size_t kMaxProgramName = 64;

struct Note {
    std::string program;
    long pid = 0;
    std::string node;
};

std::string noteText(const Note& note)
{
    return note.program + '\n' + std::to_string(note.pid) + '\n' + note.node + '\n';
}

bool printable(const std::string& text)
{
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}

// The note at `path` when it is one: never through a symbolic link, never waiting on a pipe,
// only a small regular file of three lines with a printable name and a pid.
std::optional<Note> readNote(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::string text(kMaxNote + 1, '\0');
    struct stat info {};
    ssize_t length = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) length = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (length <= 0 || static_cast<std::size_t>(length) > kMaxNote) return std::nullopt;
    text.resize(static_cast<std::size_t>(length));

    Note note;
    std::string pid;
    std::size_t start = 0;
    for (std::string* field : {&note.program, &pid, &note.node}) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) return std::nullopt;
        *field = text.substr(start, end - start);
        start = end + 1;
    }
    const auto parsed = std::from_chars(pid.data(), pid.data() + pid.size(), note.pid);
    if (start != text.size() || note.program.empty() || note.program.size() > kMaxProgramName
        || !printable(note.program) || parsed.ec != std::errc{} || parsed.ptr != pid.data() + pid.size()
        || note.pid <= 0)
        return std::nullopt;
    return note;
}

bool alive(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Who the note says holds `node`; a note about another node or a process that is gone says nothing.
std::string holderOf(const std::string& notePath, const std::string& node)
{
    const std::optional<Note> note = readNote(notePath);
    if (!note || note->node != node || !alive(note->pid)) return kAnotherProgram;
    return note->program + " (pid " + std::to_string(note->pid) + ")";
}

// Written beside the note and renamed over it: whatever stood there (a link, a pipe, garbage)
// is replaced, never followed. A note that cannot be written is left out.
void writeNote(const std::string& path, const Note& note)
{
    const std::size_t slash = path.rfind('/');
    std::string temporary = path.substr(0, slash + 1) + '.' + path.substr(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    const std::string text = noteText(note);
    // Readable by all: root's note in the user's folder still names root's program.
    const bool written = ::fchmod(fd, 0644) == 0
                         && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) ::unlink(temporary.c_str());
}

}  // namespace

std::string AdapterLock::notePath(const std::string& directory, const std::string& node)
{
    const std::string name = node.substr(node.rfind('/') + 1);
    return directory + "/servo-adapter-" + name + ".holder";
}

AdapterLock::AdapterLock(const std::string& node, const LockOwner& owner)
    : node_(node), note_(notePath(owner.directory, node))
{
    fd_ = ::open(node.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
        if (error_ == EWOULDBLOCK) {
            state_ = State::Busy;
            holder_ = holderOf(note_, node_);
        }
        return;
    }
    state_ = State::Held;
    writeNote(note_, {owner.program, static_cast<long>(::getpid()), node_});
}

void AdapterLock::release()
{
    if (fd_ < 0) return;
    // Still locked here, so no one else writes this note meanwhile; only our own note goes.
    const std::optional<Note> note = readNote(note_);
    if (note && note->pid == ::getpid() && note->node == node_) ::unlink(note_.c_str());
    ::close(fd_);
    fd_ = -1;
    state_ = State::Failed;
}
