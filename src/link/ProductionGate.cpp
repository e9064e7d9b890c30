#include "link/ProductionGate.h"

#include "memory/ProductionDate.h"

void CheckProductionDate(LinkState& state, const std::uint8_t* block)
{
    state.ProductionDateOk = ProductionDateGateOpen(BlockProductionDate(block));
}
