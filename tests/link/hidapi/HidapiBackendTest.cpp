#include "link/hidapi/HidapiBackend.h"

#include <gtest/gtest.h>

namespace {

// Nodes that fail to open on any machine, with the system's own words for why.
TEST(HidapiBackend, AFailedOpenCarriesTheSystemsReason)
{
    struct Case {
        const char* path;
        CheckOutFailure failure;
        const char* reason;
    };
    const Case cases[] = {
        {"/nonexistent/hidraw9", CheckOutFailure::NotFound, "No such file or directory"},
        {"/", CheckOutFailure::OtherError, "Is a directory"},
    };
    HidapiBackend backend;
    for (const Case& c : cases) {
        const OpenedNode opened = backend.open(c.path, 1);
        EXPECT_EQ(opened.connection, nullptr) << c.path;
        EXPECT_EQ(opened.failure, c.failure) << c.path;
        EXPECT_EQ(opened.reason, c.reason) << c.path;
    }
}

}  // namespace
