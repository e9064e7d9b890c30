#pragma once

#include <chrono>

// Pauses the calling thread; injectable so that tests record the pauses instead of waiting.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

class ThreadSleeper final : public Sleeper {
public:
    void Sleep(std::chrono::milliseconds duration) override;
};
