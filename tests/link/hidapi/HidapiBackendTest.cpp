#include "link/hidapi/HidapiBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own: the nodes tried here are locked, and another run's lock must not meet ours.
struct Folder {
    Folder()
    {
        std::string name = (fs::temp_directory_path() / "hidapi-backend-XXXXXX").string();
        path = ::mkdtemp(name.data());
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

// Nodes that fail to open on any machine, with the system's own words for why; a failed open
// keeps no lock.
TEST(HidapiBackend, AFailedOpenCarriesTheSystemsReason)
{
    const Folder folder;
    const LockOwner owner{folder.path, "servo-programmer"};
    struct Case {
        std::string path;
        CheckOutFailure failure;
        const char* reason;
    };
    const Case cases[] = {
        {"/nonexistent/hidraw9", CheckOutFailure::NotFound, "No such file or directory"},
        {folder.path, CheckOutFailure::OtherError, "Is a directory"},
    };
    HidapiBackend backend(owner);
    for (const Case& c : cases) {
        const OpenedNode opened = backend.open(c.path, 1);
        EXPECT_EQ(opened.connection, nullptr) << c.path;
        EXPECT_EQ(opened.failure, c.failure) << c.path;
        EXPECT_EQ(opened.reason, c.reason) << c.path;
    }
    EXPECT_EQ(AdapterLock(folder.path, owner).state(), AdapterLock::State::Held);
}

// A node another program holds is left alone at once, naming the holder, however many tries
// the caller allows for access rights.
TEST(HidapiBackend, ANodeInUseIsBusyAndNamesItsHolder)
{
    const Folder folder;
    const std::string node = folder.path / "hidraw0";
    std::ofstream(node) << "";
    const AdapterLock window(node, {folder.path, "servo-programmer"});
    ASSERT_EQ(window.state(), AdapterLock::State::Held);

    HidapiBackend backend({folder.path, "servo-cli"});
    const OpenedNode opened = backend.open(node, 10);
    EXPECT_EQ(opened.connection, nullptr);
    EXPECT_EQ(opened.failure, CheckOutFailure::Busy);
    EXPECT_EQ(opened.reason, "servo-programmer (pid " + std::to_string(::getpid()) + ")");
}

}  // namespace
