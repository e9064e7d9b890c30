#include "link/ProductionGate.h"

#include <gtest/gtest.h>

// Which of Default and UPF each kind's servo is offered, as the window and the commands decide it.
TEST(ProductionGate, DefaultAndUpfPerKindAndDate)
{
    const struct Case {
        const char* name;
        std::int32_t kind;
        bool present;
        bool dateOk;
        bool defaultAllowed;
        bool upfAllowed;
    } cases[] = {
        {"850 made from May 2020", kKind850, true, true, true, true},
        {"850 made earlier", kKind850, true, false, false, false},
        {"855", kKind855, true, false, false, true},
        {"855, date flag left over", kKind855, true, true, false, true},
        {"438", kKind438, true, true, false, false},
        {"760", kKind760, true, false, false, true},
        // Without a servo the boot loader names the model, so UPF stays offered; Default needs a kind.
        {"no servo", kKindNone, false, false, false, true},
        {"438 taken off", kKind438, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkState state;
        state.ServoKind = c.kind;
        state.ServoPresent = c.present;
        state.ProductionDateOk = c.dateOk;
        EXPECT_EQ(DefaultAllowed(state), c.defaultAllowed);
        EXPECT_EQ(UpfAllowed(state), c.upfAllowed);
    }
}
