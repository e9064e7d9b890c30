/*
 * Checks the Windows behaviour of AdapterLock, taking locks in a temporary folder made fresh for
 * each test. A second taker of the same device path gets Busy and the first holder's program name
 * with this process's id. Paths differing only in letter case share one lock, and a different path
 * is a lock of its own. A lock is released when its last owner ends, and a move carries the hold
 * with it. An unusable note yields the generic holder name, and a missing folder fails with
 * ENOENT.
 */
#include "link/AdapterLock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <windows.h>

namespace {

namespace fs = std::filesystem;
using State = AdapterLock::State;

// Device paths as Windows gives them: '\', '?', '#', '&' and braces, in either case.
const std::string kAdapter = R"(\\?\hid#vid_0471&pid_13aa#7&2f1c0b8e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
// Differs from kAdapter only in the instance segment, so it must map to a separate lock.
const std::string kOtherAdapter = R"(\\?\hid#vid_0471&pid_13aa#7&11aa0c3f&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";

// Holder text expected for a lock taken by this process; with pid 812 and "servo-cli" it gives
// "servo-cli (pid 812)".
std::string self(const std::string& program)
{
    return program + " (pid " + std::to_string(::GetCurrentProcessId()) + ")";
}

class AdapterLockWindowsTest : public ::testing::Test {
protected:
    // The folder must exist before any lock is taken; the destructor removes it with every note,
    // so nothing carries into the next test.
    AdapterLockWindowsTest() { fs::create_directories(folder); }
    ~AdapterLockWindowsTest() override { fs::remove_all(folder); }

    // Every lock in a test shares the fixture's folder and differs only by device path and program
    // name.
    AdapterLock take(const std::string& node, const std::string& program) const
    {
        return AdapterLock(node, {folder.string(), program});
    }

    // The pid and test name keep concurrent test processes and separate tests from sharing lock
    // files.
    fs::path folder = fs::temp_directory_path()
                      / ("adapter-lock-" + std::to_string(::GetCurrentProcessId()) + "-"
                         + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(AdapterLockWindowsTest, TwoHoldersOfOneAdapterExcludeEachOther)
{
    {
        const AdapterLock window = take(kAdapter, "servo-programmer");
        ASSERT_EQ(window.state(), State::Held);
        // Taken again within the same process and still refused, so the lock does not let one
        // process in twice.
        const AdapterLock cli = take(kAdapter, "servo-cli");
        EXPECT_EQ(cli.state(), State::Busy);
        EXPECT_EQ(cli.holder(), self("servo-programmer"));
        // Windows does not tell paths apart by case.
        std::string upper = kAdapter;
        // Casts to unsigned char first because std::toupper on a negative char value is undefined.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(take(upper, "servo-cli").state(), State::Busy);
        // Another adapter is another lock.
        EXPECT_EQ(take(kOtherAdapter, "servo-cli").state(), State::Held);
    }
    // Gone with its holder; the next one is named, not the one before.
    const AdapterLock cli = take(kAdapter, "servo-cli");
    EXPECT_EQ(cli.state(), State::Held);
    EXPECT_EQ(take(kAdapter, "servo-programmer").holder(), self("servo-cli"));
}

TEST_F(AdapterLockWindowsTest, AMovedLockHoldsOnUntilItsLastOwnerEnds)
{
    AdapterLock first = take(kAdapter, "servo-programmer");
    AdapterLock moved(std::move(first));
    // A moved-from lock reports Failed rather than Held, while the hold itself passes to the new
    // owner.
    EXPECT_EQ(first.state(), State::Failed);
    EXPECT_EQ(moved.state(), State::Held);
    EXPECT_EQ(take(kAdapter, "servo-cli").state(), State::Busy);

    AdapterLock other = take(kOtherAdapter, "servo-programmer");
    // Move assignment releases the lock `other` held before taking over the one from `moved`.
    other = std::move(moved);  // lets the other adapter go, keeps this one
    EXPECT_EQ(take(kOtherAdapter, "servo-cli").state(), State::Held);
    EXPECT_EQ(take(kAdapter, "servo-cli").state(), State::Busy);
}

TEST_F(AdapterLockWindowsTest, ANoteThatSaysNothingUsableNamesAnotherProgram)
{
    const AdapterLock window = take(kAdapter, "servo-programmer");
    ASSERT_EQ(window.state(), State::Held);
    // Empty, an ordinary-looking holder text, control characters and an over-long line; each is
    // expected to yield the generic name, not its own text.
    const std::string cases[] = {"", "servo-cli (pid 1)", std::string("servo\x01cli\n"), std::string(300, 'x') + "\n"};
    for (const std::string& note : cases) {
        SCOPED_TRACE(note);
        // Truncating replaces the note on each pass so cases do not pile up; binary mode writes
        // "\n" without CRLF translation.
        std::ofstream(AdapterLock::notePath(folder.string(), kAdapter), std::ios::binary | std::ios::trunc) << note;
        EXPECT_EQ(take(kAdapter, "servo-cli").holder(), "another program");
    }
}

TEST_F(AdapterLockWindowsTest, AFolderThatIsNotThereFails)
{
    // The folder is never created, so taking the lock fails and reports errno ENOENT.
    const AdapterLock lock(kAdapter, {(folder / "missing").string(), "servo-cli"});
    EXPECT_EQ(lock.state(), State::Failed);
    EXPECT_EQ(lock.error(), ENOENT);
}

}  // namespace
