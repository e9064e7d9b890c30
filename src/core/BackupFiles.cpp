#include "core/BackupFiles.h"

#include "files/ServoFacts.h"
#include "files/ReadableParameters.h"
#include "link/ServoText.h"
#include "link/Session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

constexpr int kMaxSuffix = 1000;

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/servo-programmer/backups");
}

// The servo's name, decoded for display, made safe as a part of a file name: no spaces either, so
// that a shell takes the name as one word.
QString fileNamePart(const QString& servoName)
{
    QString part = servoName.trimmed();
    for (QChar& c : part)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isSpace() || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return part.isEmpty() ? QStringLiteral("servo") : part;
}

}  // namespace

BackupFiles::BackupFiles(Session& session) : session_(session)
{
}

bool BackupFiles::wanted(std::int32_t kind)
{
    if (!enabled_) return false;
    // Kinds without an editor page have no readable form; their Write sends back what it reads.
    const ServoKind* row = FindServoKind(kind);
    if (row && row->hasEditor) return true;
    session_.cxm1.append(QStringLiteral("No backup: the servo's kind is not one with parameters to keep."));
    return false;
}

std::optional<QString> BackupFiles::keep(std::int32_t kind, const std::uint8_t* image)
{
    const ServoDescription servo = CurrentServoFacts(session_).servo;
    const QByteArray document = writeReadableParameters(kind, image, servo);
    const QString dir = folder();
    if (!QDir().mkpath(dir)) return fail(QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(dir)));

    const QString stem = dir + QLatin1Char('/') + fileNamePart(ServoText(session_.state.ServoNameText))
                         + QLatin1Char('-')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= kMaxSuffix; ++n) {
        const QString path = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".json");
        QFile file(path);
        // NewOnly: an earlier backup of the same second is never replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFile::exists(path)) continue;
            return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        if (file.write(document) != document.size() || !file.flush()) {
            const QString reason = file.errorString();
            // QFile::remove() would try the flush once more and keep the file when that fails too.
            file.close();
            QFile::remove(path);
            return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
        }
        const QString shown = QDir::toNativeSeparators(path);
        session_.cxm1.append(QStringLiteral("Backup saved: %1").arg(shown));
        return shown;
    }
    return fail(QStringLiteral("too many backups named %1").arg(QDir::toNativeSeparators(stem)));
}

std::optional<QString> BackupFiles::fail(const QString& reason)
{
    session_.cxm1.append(QStringLiteral("Nothing sent: the backup could not be saved (%1).").arg(reason));
    return std::nullopt;
}
