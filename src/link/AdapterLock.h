#pragma once

#include <string>

// Who takes an adapter: the folder for the note naming the holder ($XDG_RUNTIME_DIR) and the
// program's name written into it.
struct LockOwner {
    std::string directory;
    std::string program;
};

// One program at a time uses an adapter. The lock is the kernel's exclusive flock on the
// adapter's device node, held through a descriptor of its own for as long as this object lives,
// so it goes with its holder however that ends, and root and the user meet on the same node
// whatever their runtime folders. A small note beside it, in the owner's folder, names the
// holder for the message of whoever finds the adapter taken; the note decides nothing.
// Windows has no such node to lock: there the lock is on the note itself (AdapterLockWindows.cpp).
class AdapterLock {
public:
    enum class State { Held, Busy, Failed };

    // Tries once, at once.
    AdapterLock(const std::string& node, const LockOwner& owner);
    ~AdapterLock();
    AdapterLock(AdapterLock&& other) noexcept;
    AdapterLock& operator=(AdapterLock&& other) noexcept;
    AdapterLock(const AdapterLock&) = delete;
    AdapterLock& operator=(const AdapterLock&) = delete;

    State state() const { return state_; }
    // Failed: the errno of opening or locking the node.
    int error() const { return error_; }
    // Busy: "servo-cli (pid 4711)" as the holder's note says, "another program" when it says nothing usable.
    const std::string& holder() const { return holder_; }

    // The note about `node` in `directory`.
    static std::string notePath(const std::string& directory, const std::string& node);

private:
    void release();

    State state_ = State::Failed;
    int fd_ = -1;
    int error_ = 0;
    std::string holder_;
    std::string node_;
    std::string note_;
};
