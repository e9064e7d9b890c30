#include "sim/ServoSeed.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// splitmix64: small, fixed, and the same on every standard library, so a seed names the same
// servo everywhere.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

enum class DateForm { DayMonthYear, Packed };

struct Identity {
    std::size_t name;  // 8 bytes
    DateForm form;
    std::size_t date;  // day, month, year - 2000; or the packed word, high byte first
};

struct ByteRange {
    std::size_t first;
    std::size_t last;  // inclusive
};

// Where one record keeps the servo's identity and which of its bytes the program never
// interprets. Listed here by hand: the simulator is an oracle for the program's own memory map.
struct RecordPlaces {
    std::uint16_t address;
    std::optional<Identity> identity;
    std::vector<ByteRange> carried;
};

struct KindPlaces {
    std::int32_t kind;
    std::vector<RecordPlaces> records;
};

const std::vector<KindPlaces>& kindPlaces()
{
    constexpr Identity kBlockIdentity{64, DateForm::DayMonthYear, 48};
    static const std::vector<KindPlaces> places = {
        // Byte 38 stays the factory's: its bit 6 picks the tuning set the editor shows.
        {850, {{0x0000, kBlockIdentity, {{7, 9}, {13, 14}, {16, 16}, {20, 36}, {45, 47}, {51, 52}, {59, 63}, {72, 94}}}}},
        {855, {{0x0000, kBlockIdentity, {{0, 17}, {19, 36}, {38, 47}, {51, 53}, {55, 63}, {72, 94}}}}},
        {760, {{0x0000, kBlockIdentity, {{0, 47}, {51, 63}, {72, 94}}}}},
        {438,
         {{0x55AA, Identity{0, DateForm::Packed, 8}, {{12, 12}}},
          {0x55A7, std::nullopt, {{0, 0}, {3, 5}, {7, 7}, {11, 11}, {18, 19}, {21, 21}}}}},
    };
    return places;
}

struct Date {
    int year;
    int month;
    int day;
};

Date seededDate(std::uint64_t seed, SplitMix64& random)
{
    const int day = 1 + random.below(28);  // a day every month has
    if (seed % 8 == 7) {
        const int month = random.below(28);  // 2018-01 to 2020-04
        return {2018 + month / 12, 1 + month % 12, day};
    }
    const int month = 4 + random.below(68);  // months after 2020-01: 2020-05 to 2025-12
    return {2020 + month / 12, 1 + month % 12, day};
}

// The model's first five characters, then the seed's serial in base 36.
void putName(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t seed)
{
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr std::size_t kModelLength = 5;
    constexpr std::size_t kNameLength = 8;
    std::string model;
    for (std::size_t i = at; i < at + kNameLength && bytes[i] != 0 && model.size() < kModelLength; ++i)
        if (bytes[i] != '*') model += static_cast<char>(bytes[i]);
    std::string serial;
    for (std::uint64_t rest = seed; serial.size() + model.size() < kNameLength; rest /= 36)
        serial.insert(serial.begin(), kDigits[rest % 36]);
    const std::string name = model + serial;
    std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void putDate(std::vector<std::uint8_t>& bytes, const Identity& identity, const Date& date)
{
    const auto year = static_cast<unsigned>(date.year - 2000);
    const auto month = static_cast<unsigned>(date.month);
    const auto day = static_cast<unsigned>(date.day);
    if (identity.form == DateForm::DayMonthYear) {
        bytes[identity.date] = static_cast<std::uint8_t>(day);
        bytes[identity.date + 1] = static_cast<std::uint8_t>(month);
        bytes[identity.date + 2] = static_cast<std::uint8_t>(year);
    } else {
        const unsigned packed = year << 9 | month << 5 | day;
        bytes[identity.date] = static_cast<std::uint8_t>(packed >> 8);
        bytes[identity.date + 1] = static_cast<std::uint8_t>(packed);
    }
}

}  // namespace

std::vector<MemoryRecord> seededRecords(const FactoryImage& factory, std::uint64_t seed)
{
    std::vector<MemoryRecord> records = factory.records;
    const auto& all = kindPlaces();
    const auto kind = std::find_if(all.begin(), all.end(), [&](const KindPlaces& k) { return k.kind == factory.kind; });
    if (seed == 0 || kind == all.end()) return records;

    SplitMix64 random(seed);
    const Date date = seededDate(seed, random);
    for (const RecordPlaces& places : kind->records) {
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const MemoryRecord& r) { return r.address == places.address; });
        std::vector<std::uint8_t>& bytes = record->bytes;
        if (places.identity) {
            putName(bytes, places.identity->name, seed);
            putDate(bytes, *places.identity, date);
        }
        // Never the factory's byte, so that a test sees whose bytes ended up where.
        for (const ByteRange& range : places.carried)
            for (std::size_t i = range.first; i <= range.last; ++i)
                bytes[i] ^= static_cast<std::uint8_t>(1 + random.below(255));
    }
    return records;
}
