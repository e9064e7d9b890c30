#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A production date as stored by the servo; not necessarily a calendar date.
struct ProductionDate {
    int year = 0; // with 2000 added
    int month = 0;
    int day = 0;
};

// From bytes 48 (day), 49 (month) and 50 (year - 2000) of a kind-850/855 block.
ProductionDate BlockProductionDate(const std::uint8_t* block);

// From the packed kind-438 word: year - 2000 in bits 15..9, month in 8..5, day in 4..0.
ProductionDate PackedProductionDate(std::uint16_t word);

// "%d/%d/%d" over year, month, day, e.g. "2021/3/7".
std::string DateText(const ProductionDate& date);

// Whole days from 2020-05-01 to the date; nullopt when the date is no calendar date.
std::optional<long> DaysSinceGateDate(const ProductionDate& date);

// The production-date gate: open for a calendar date on or after 2020-05-01, closed otherwise.
bool ProductionDateGateOpen(const ProductionDate& date);
