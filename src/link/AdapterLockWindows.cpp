#include "link/AdapterLock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

// Windows has no flock on a HID device path, so the lock is LockFileEx on a small file in the
// owner's folder, named after the device path; the file also holds the note naming the holder.
// Windows drops the lock when its handle closes, which includes its holder's end, however that comes.
namespace {

const std::string kAnotherProgram = "another program";

// The byte locked: past any note, so the note stays readable while the lock is held.
constexpr DWORD kLockedByte = 0x40000000;
constexpr std::size_t kMaxNote = 128;

HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_LOCK_VIOLATION:
        return EWOULDBLOCK;
    default:
        return EIO;
    }
}

bool printable(const std::string& text)
{
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}

// The holder as the note says, "another program" when it says nothing usable: one printable line.
std::string holderIn(int fd)
{
    std::string text(kMaxNote + 1, '\0');
    ::_lseek(fd, 0, SEEK_SET);
    const int length = ::_read(fd, text.data(), static_cast<unsigned>(text.size()));
    if (length <= 1 || static_cast<std::size_t>(length) > kMaxNote) return kAnotherProgram;
    text.resize(static_cast<std::size_t>(length));
    if (text.back() != '\n') return kAnotherProgram;
    text.pop_back();
    return printable(text) ? text : kAnotherProgram;
}

}  // namespace

std::string AdapterLock::notePath(const std::string& directory, const std::string& node)
{
    // Device paths hold '\', '?' and '#'; case does not tell two of them apart.
    std::string name = node;
    std::ranges::transform(name, name.begin(), [](unsigned char c) {
        return std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
    });
    return directory + "/servo-adapter-" + name + ".holder";
}

AdapterLock::AdapterLock(const std::string& node, const LockOwner& owner)
    : node_(node), note_(notePath(owner.directory, node))
{
    // Shared for reading and writing: who finds the adapter taken still reads the note.
    if (::_sopen_s(&fd_, note_.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                   _S_IREAD | _S_IWRITE)
        != 0) {
        error_ = errno;
        fd_ = -1;
        return;
    }
    OVERLAPPED at{};
    at.Offset = kLockedByte;
    if (!::LockFileEx(handleOf(fd_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        error_ = errnoOf(::GetLastError());
        if (error_ == EWOULDBLOCK) {
            state_ = State::Busy;
            holder_ = holderIn(fd_);
        }
        ::_close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
    const std::string note = owner.program + " (pid " + std::to_string(::_getpid()) + ")\n";
    ::_chsize_s(fd_, 0);
    ::_write(fd_, note.data(), static_cast<unsigned>(note.size()));
}

void AdapterLock::release()
{
    if (fd_ >= 0) {
        // Emptied while still locked, so a later reader does not take an old note for a holder.
        ::_chsize_s(fd_, 0);
        ::_close(fd_);
        fd_ = -1;
    }
    state_ = State::Failed;
}
