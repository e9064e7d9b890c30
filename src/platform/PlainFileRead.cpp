#include "platform/PlainFileRead.h"

#include "platform/LocalNames.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isRegular(const struct stat& status)
{
    return S_ISREG(status.st_mode);
}

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<QByteArray> ReadPlainFile(const QString& path, qint64 maxBytes)
{
    const QByteArray name = EncodeLocalName(path);
    struct stat status {};
    // Looked at before the open, so that nothing else is ever opened; checked again on the open
    // descriptor, as the name may have been given to another file meanwhile. Without blocking, an
    // open of a pipe put there in between returns at once.
    if (::stat(name.constData(), &status) != 0 || !isRegular(status)) return std::nullopt;
    const Descriptor file{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !isRegular(status)) return std::nullopt;

    QByteArray bytes;
    qsizetype filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (bytes.size() >= maxBytes) break;
            // The size the file has and one byte more to see its end; more if it grows meanwhile.
            const qint64 room = filled == 0 ? std::max<qint64>(status.st_size, 0) + 1 : 2 * qint64(filled);
            bytes.resize(qsizetype(std::min(maxBytes, room)));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}
