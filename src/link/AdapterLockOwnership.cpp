#include "link/AdapterLock.h"

#include <utility>

// What the locks of every platform share: handing a lock on, and letting it go with its object.

AdapterLock::~AdapterLock()
{
    release();
}

AdapterLock::AdapterLock(AdapterLock&& other) noexcept
    : state_(other.state_),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      holder_(std::move(other.holder_)),
      node_(std::move(other.node_)),
      note_(std::move(other.note_))
{
    other.state_ = State::Failed;
}

AdapterLock& AdapterLock::operator=(AdapterLock&& other) noexcept
{
    if (this != &other) {
        release();
        state_ = std::exchange(other.state_, State::Failed);
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        holder_ = std::move(other.holder_);
        node_ = std::move(other.node_);
        note_ = std::move(other.note_);
    }
    return *this;
}
