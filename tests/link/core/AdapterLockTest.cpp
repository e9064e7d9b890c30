/*
 * Tests AdapterLock, which takes a device node for one holder and leaves a note in a runtime
 * folder naming that holder. A second taker then gets Busy plus the holder's name. The fixture
 * builds a temporary folder holding an empty file at the node's path and a runtime folder, and
 * removes everything afterwards. The tests cover exclusion with a file and with a pipe at the
 * node, moves, and a holder that exits without running destructors. They also cover whatever
 * stands at the note path, notes that do not plainly name a holder, and nodes that cannot be
 * opened.
 */
#include "link/AdapterLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using State = AdapterLock::State;

std::string self(const std::string& program)
{
    // This is the holder text a note yields for this process: the program name and the pid.
    return program + " (pid " + std::to_string(::getpid()) + ")";
}

void put(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

fs::path temporaryFolder()
{
    std::string name = (fs::temp_directory_path() / "adapter-lock-XXXXXX").string();
    // mkdtemp replaces the XXXXXX and creates the folder, so each test gets a folder of its own.
    return ::mkdtemp(name.data());
}

std::string content(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A folder with a stand-in for the device node (a plain file or a pipe) and the runtime folder
// where notes go.
class AdapterLockTest : public ::testing::Test {
protected:
    AdapterLockTest()
    {
        fs::create_directory(runtime);
        // The node must exist before any lock is taken. runtime starts empty, which later tests
        // count on.
        put(node, "");
    }
    ~AdapterLockTest() override { fs::remove_all(root); }

    AdapterLock take(const std::string& program) const { return AdapterLock(node, {runtime, program}); }
    fs::path notePath() const { return AdapterLock::notePath(runtime, node); }

    fs::path root = temporaryFolder();
    fs::path runtime = root / "runtime";
    // This is declared after root, since members are built in declaration order.
    std::string node = root / "hidraw3";
};

TEST_F(AdapterLockTest, TwoHoldersOfOneNodeExcludeEachOther)
{
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "file");
        if (pipe) {
            fs::remove(node);
            // The second pass repeats everything with a named pipe at the node's path.
            ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
        }
        {
            const AdapterLock window = take("servo-programmer");
            ASSERT_EQ(window.state(), State::Held);
            const AdapterLock cli = take("servo-cli");
            EXPECT_EQ(cli.state(), State::Busy);
            EXPECT_EQ(cli.holder(), self("servo-programmer"));

            // Root's runtime folder is not the user's: the node still decides, only the name is unknown.
            const AdapterLock asRoot(node, {root, "servo-cli"});
            EXPECT_EQ(asRoot.state(), State::Busy);
            EXPECT_EQ(asRoot.holder(), "another program");
        }
        // symlink_status is used so that even a dangling link at the note path would count as left
        // over.
        EXPECT_FALSE(fs::exists(fs::symlink_status(notePath()))) << "the holder's note goes with it";
        // Once the first holder's scope ends, the node is free again.
        EXPECT_EQ(take("servo-cli").state(), State::Held);
    }
}

TEST_F(AdapterLockTest, AMovedLockStaysHeldUntilItsLastOwnerGoes)
{
    AdapterLock first = take("servo-programmer");
    AdapterLock moved(std::move(first));
    EXPECT_EQ(take("servo-cli").state(), State::Busy);
    // This take returns Busy. Assigning the held lock into it must not release the held one.
    AdapterLock other = take("servo-cli");  // a failed attempt, overwritten by the held lock
    other = std::move(moved);
    EXPECT_EQ(take("servo-cli").state(), State::Busy);
    // The right side is built while moved still holds, so it is Busy. Only then is the held lock
    // replaced and released, which the next take shows.
    other = take("servo-cli");  // busy while the lock it replaces is held; that one goes then
    EXPECT_EQ(other.state(), State::Busy);
    EXPECT_EQ(take("servo-cli").state(), State::Held);
}

TEST_F(AdapterLockTest, TheKernelLetsGoWhenTheHolderEndsWithoutCleaningUp)
{
    int taken[2], finish[2];
    ASSERT_EQ(::pipe(taken), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(finish[1]);  // so that the parent's close reads as the end
        // The child takes the lock, reports in one byte whether it got it, then blocks until the
        // parent closes its end of finish.
        const AdapterLock lock = take("servo-cli");
        const char held = lock.state() == State::Held ? '1' : '0';
        char ignored;
        // read returns 0 only at end of file, that is, once the parent has closed finish; anything
        // else exits with status 1.
        if (::write(taken[1], &held, 1) != 1 || ::read(finish[0], &ignored, 1) != 0) ::_exit(1);
        ::_exit(0);  // no destructors: the note stays behind
    }
    ::close(finish[0]);
    ::close(taken[1]);
    char held = 0;
    // Waiting for this byte ensures the child holds the lock before the parent tries.
    ASSERT_EQ(::read(taken[0], &held, 1), 1);
    ASSERT_EQ(held, '1');

    const AdapterLock meanwhile = take("servo-programmer");
    EXPECT_EQ(meanwhile.state(), State::Busy);
    // The child's note names it with its own pid.
    EXPECT_EQ(meanwhile.holder(), "servo-cli (pid " + std::to_string(child) + ")");

    ::close(finish[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The note is still there, yet the next take is Held, because the lock itself went away with
    // the process.
    ASSERT_TRUE(fs::exists(notePath()));
    const AdapterLock after = take("servo-programmer");
    EXPECT_EQ(after.state(), State::Held);
    EXPECT_EQ(take("servo-cli").holder(), self("servo-programmer")) << "the child's note is replaced";
    ::close(taken[0]);
}

// Whatever stands where the note goes is replaced, never written through and never in the way:
// links, pipes, a folder, garbage, notes of processes that are gone or of other machines.
TEST_F(AdapterLockTest, WhatStandsAtTheNotePathNeitherBlocksNorIsFollowed)
{
    // A write through any link would change this file's "keep".
    const fs::path victim = root / "victim";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* holderAfter;  // nullptr: this process
    };
    // A folder at the note path cannot be replaced, so the holder reads as another program and the
    // folder stays as the one entry left.
    const Case cases[] = {
        {"link to a file", [&](const fs::path& p) { fs::create_symlink(victim, p); }, nullptr},
        {"dangling link", [&](const fs::path& p) { fs::create_symlink(root / "nowhere", p); }, nullptr},
        {"link to a folder", [&](const fs::path& p) { fs::create_directory_symlink(runtime, p); }, nullptr},
        {"pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, nullptr},
        {"garbage", [](const fs::path& p) { put(p, std::string(4096, '\xff')); }, nullptr},
        {"note of a process that is gone", [&](const fs::path& p) { put(p, "servo-cli\n2147483646\n" + node + "\n"); }, nullptr},
        {"lock file of another machine", [](const fs::path& p) { put(p, "4711\nservo-cli\nother-host\n"); }, nullptr},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(victim, "keep");
        // Each case plants its object fresh; remove_all at the end of the loop clears the note
        // path for the next case.
        c.plant(notePath());
        {
            const AdapterLock lock = take("servo-programmer");
            EXPECT_EQ(lock.state(), State::Held);
            EXPECT_EQ(take("servo-cli").holder(), c.holderAfter ? c.holderAfter : self("servo-programmer"));
        }
        EXPECT_EQ(content(victim), "keep");
        // This counts every entry in runtime after the lock is gone.
        const auto left = std::distance(fs::directory_iterator(runtime), fs::directory_iterator());
        EXPECT_EQ(left, c.holderAfter ? 1 : 0) << "no note and no temporary left";
        fs::remove_all(notePath());
    }
}

// The note only names the holder when it plainly does; anything else reads as "another program",
// without waiting on it and without following it.
TEST_F(AdapterLockTest, ANoteThatSaysNothingUsableNamesAnotherProgram)
{
    // A good note is kept here, and it must not be read through the link.
    const fs::path elsewhere = root / "elsewhere";
    const std::string pid = std::to_string(::getpid());
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
    };
    // A usable note is three lines giving name, pid and node path. Each row breaks one part: a
    // node that differs, a pid that is not running or not only digits, an escape character, a name
    // of 65 characters, or a missing or extra line.
    const Case cases[] = {
        {"none", [](const fs::path&) {}},
        {"link to a good note", [&](const fs::path& p) {
             put(elsewhere, "servo-cli\n" + pid + "\n" + node + "\n");
             fs::create_symlink(elsewhere, p);
         }},
        {"pipe without a writer", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }},
        {"empty", [](const fs::path& p) { put(p, ""); }},
        {"another node", [&](const fs::path& p) { put(p, "servo-cli\n" + pid + "\n/dev/hidraw9\n"); }},
        {"process gone", [&](const fs::path& p) { put(p, "servo-cli\n2147483646\n" + node + "\n"); }},
        {"no pid", [&](const fs::path& p) { put(p, "servo-cli\n\n" + node + "\n"); }},
        {"pid with text", [&](const fs::path& p) { put(p, "servo-cli\n" + pid + "x\n" + node + "\n"); }},
        {"terminal escape", [&](const fs::path& p) { put(p, "servo\x1b[2Jcli\n" + pid + "\n" + node + "\n"); }},
        {"name too long", [&](const fs::path& p) { put(p, std::string(65, 'a') + "\n" + pid + "\n" + node + "\n"); }},
        {"line missing", [&](const fs::path& p) { put(p, "servo-cli\n" + pid + "\n"); }},
        {"line too many", [&](const fs::path& p) { put(p, "servo-cli\n" + pid + "\n" + node + "\nmore\n"); }},
    };
    // This process holds the node throughout, so every late take is Busy and only how the note is
    // read changes.
    const AdapterLock holder = take("servo-programmer");
    ASSERT_EQ(holder.state(), State::Held);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(notePath());
        c.plant(notePath());
        const AdapterLock late = take("servo-cli");
        EXPECT_EQ(late.state(), State::Busy);
        EXPECT_EQ(late.holder(), "another program");
    }
}

TEST_F(AdapterLockTest, ANodeThatCannotBeOpenedFailsWithTheSystemsReason)
{
    // A link pointing at the node is itself a node that cannot be opened.
    fs::create_symlink(node, root / "link");
    const struct {
        std::string node;
        int error;
    } cases[] = {{root / "missing", ENOENT}, {root / "link", ELOOP}};
    for (const auto& c : cases) {
        const AdapterLock lock(c.node, {runtime, "servo-cli"});
        EXPECT_EQ(lock.state(), State::Failed) << c.node;
        EXPECT_EQ(lock.error(), c.error) << c.node;
    }
    // A failed take leaves no note behind.
    EXPECT_TRUE(fs::is_empty(runtime));
}

}  // namespace
