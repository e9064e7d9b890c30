#pragma once

#include "firmware/BootProtocol.h"
#include "link/HidDevice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>

// The servo's boot loader behind the simulated adapter: answers the entry frame with its version
// and the model code of the servo's kind, agrees the mask in the key exchange, unmasks each data
// frame, erases 256-byte pages (the two arguments are the first and the last page) and writes
// records into its flash image, answering a write with the Intel HEX checksum of the record
// bytes it received. A write to a page not erased since entry is answered with a wrong checksum.
// An update cut short after its erase leaves the servo without a program (programMissing()).
class SimulatedBootLoader {
public:
    using ModelCode = std::array<std::uint8_t, 2>;
    using FlashImage = std::map<std::uint32_t, std::uint8_t>;

    // `servoKind` tells the kind of the servo on the adapter (0: none, which has no boot loader).
    explicit SimulatedBootLoader(std::function<std::int32_t()> servoKind);

    // The model code the boot loader reports for a servo kind; none for an unknown kind.
    static std::optional<ModelCode> modelCodeFor(std::int32_t kind);

    // Answers a frame with command cmdBootEnter .. cmdBootLeave.
    AdapterReport handle(const AdapterReport& request);

    // Faults: the version characters of the entry reply (e.g. "V002", too old to update), and a
    // one-shot answer `reply` to the n-th data frame (1-based, erase and write frames counted
    // together since the entry), which is then not carried out.
    void setVersion(const std::array<char, 4>& version) { version_ = version; }
    void answerDataFrame(std::size_t n, std::uint8_t reply) { forced_ = {n, reply}; }

    // From an erase until a run that erased and wrote without a refusal leaves, the servo has no
    // program: it stays in its boot loader and answers no version query as a servo.
    bool programMissing() const { return programMissing_; }
    void setProgramMissing(bool missing) { programMissing_ = missing; }

    const FlashImage& image() const { return image_; }
    bool inBootLoader() const { return entered_; }
    std::size_t entries() const { return entries_; }
    std::size_t leaves() const { return leaves_; }
    std::size_t dataFrames() const { return dataFrames_; }

private:
    AdapterReport enter(const AdapterReport& request);
    AdapterReport exchangeKeys(const AdapterReport& request);
    AdapterReport data(const AdapterReport& request);
    AdapterReport leave(const AdapterReport& request);
    std::uint8_t erase(std::uint8_t firstPage, std::uint8_t lastPage);
    std::uint8_t write(const BootPayload& payload);

    std::function<std::int32_t()> servoKind_;
    std::array<char, 4> version_{'V', '1', '1', '0'};
    std::mt19937 random_{std::random_device{}()};
    bool entered_ = false;
    bool programMissing_ = false;
    bool refusedSinceEntry_ = false;
    std::optional<BootPayload> mask_;
    std::array<bool, 256> erased_{};
    FlashImage image_;
    std::size_t entries_ = 0, leaves_ = 0, dataFrames_ = 0;
    std::optional<std::pair<std::size_t, std::uint8_t>> forced_;
};
