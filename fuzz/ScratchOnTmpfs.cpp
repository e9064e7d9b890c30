// libFuzzer calls this once, before the first input. Every file harness writes each input to a
// file, and the firmware loader makes a private temporary directory per file. On a disk-backed
// /tmp the file system waits for the disk on each replaced file, which caps a harness at a few
// hundred runs a second; on a memory file system the same program path runs at full speed. The
// temporary location (and with it every scratch file) therefore moves to one, when there is one.

#include <cstdlib>

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

bool isWritableTmpfs(const char* dir)
{
    struct statfs fs {};
    return dir != nullptr && statfs(dir, &fs) == 0 && fs.f_type == TMPFS_MAGIC && access(dir, W_OK | X_OK) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* const candidates[] = {std::getenv("TMPDIR"), std::getenv("XDG_RUNTIME_DIR"), "/dev/shm"};
    for (const char* dir : candidates) {
        if (isWritableTmpfs(dir)) {
            setenv("TMPDIR", dir, 1);
            break;
        }
    }
    return 0;
}
