#include "link/AdapterLock.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QString kLockName = QStringLiteral("servo-adapter.lock");

}  // namespace

AdapterLock::AdapterLock(const QString& directory) : file_(QDir(directory).filePath(kLockName))
{
    // Never given up on age alone: a long firmware update holds the lock all the while.
    file_.setStaleLockTime(0);
}

QString AdapterLock::defaultDirectory()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

bool AdapterLock::acquire()
{
    return file_.isLocked() || file_.tryLock(0);
}

void AdapterLock::release()
{
    if (file_.isLocked()) file_.unlock();
}

QString AdapterLock::holder() const
{
    qint64 pid = 0;
    QString host, program;
    if (!file_.getLockInfo(&pid, &host, &program)) return QStringLiteral("another program");
    return QStringLiteral("%1 (pid %2)").arg(program.isEmpty() ? QStringLiteral("a program") : program).arg(pid);
}

QString AdapterBusyLine(const QString& holder)
{
    return QStringLiteral("The adapter is in use by %1: close it, then replug the adapter here.").arg(holder);
}
