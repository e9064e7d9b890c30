#include "link/ProductionGate.h"

#include "memory/ProductionDate.h"

void CheckProductionDate(LinkState& state, const std::uint8_t* block)
{
    state.ProductionDateOk = ProductionDateGateOpen(BlockProductionDate(block));
}

QString GateClosedReason(const LinkState& state)
{
    switch (state.ServoKind) {
    case kKind438:
        return QStringLiteral("Not available for kind-438 servos: they have no factory settings to restore and "
                              "no firmware update.");
    case kKind855:
        return QStringLiteral("Not available for kind-855 servos: they have no factory settings to restore.");
    case kKind850:
        return QStringLiteral("Only for servos made on or after 2020-05-01: this servo's production date is "
                              "earlier or cannot be read.");
    default:
        return QStringLiteral("Attach a servo and press Read first.");
    }
}
