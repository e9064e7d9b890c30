/*
 * Decodes the two stored forms of a production date, formats it as text, and measures it in days
 * against the 2020-05-01 gate with std::chrono calendar types.
 */
#include "memory/ProductionDate.h"

#include "memory/MemoryMap.h"

#include <chrono>
#include <cstdio>

ProductionDate BlockProductionDate(const std::uint8_t* block)
{
    return {2000 + block[block850::ProductionYear], block[block850::ProductionMonth], block[block850::ProductionDay]};
}

ProductionDate PackedProductionDate(std::uint16_t word)
{
    // Example: 0x2A67 gives year 2021, month 3, day 7; the mask keeps bits 8..0 before the shift
    // drops the five day bits.
    return {2000 + (word >> 9), (word & 0x1FF) >> 5, word & 0x1F};
}

std::string DateText(const ProductionDate& date)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d/%d", date.year, date.month, date.day);
    return text;
}

std::optional<long> DaysSinceGateDate(const ProductionDate& date)
{
    using namespace std::chrono;
    // Filters impossible month and day values before the unsigned casts; ok() below still rejects
    // dates such as 2021/2/30.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
    const year_month_day produced{year{date.year}, month{static_cast<unsigned>(date.month)},
                                  day{static_cast<unsigned>(date.day)}};
    if (!produced.ok()) return std::nullopt;
    constexpr year_month_day gate{year{2020}, May, day{1}};
    return (sys_days{produced} - sys_days{gate}).count();
}

bool ProductionDateGateOpen(const ProductionDate& date)
{
    const auto days = DaysSinceGateDate(date);
    return days && *days >= 0;
}
