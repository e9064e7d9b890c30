/*
 * Builds names for the file dialogs from Qt filter strings: FilterExtension takes the extension of
 * the filter's last "*.ext" pattern, which WithFilterExtension adds to paths without a suffix and
 * SuggestedFileName adds after a cleaned servo name and ISO date.
 */
#include "platform/FileNames.h"

#include <QFileInfo>
#include <QRegularExpression>

QString FilterExtension(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([A-Za-z0-9_]+)\b)"));
    QString extension;
    // Each match overwrites the one before, so "(*.svo) (*.bak)" gives ".bak", while "*.*" matches
    // nothing and gives an empty extension.
    for (const QRegularExpressionMatch& match : pattern.globalMatch(filter))
        extension = QLatin1Char('.') + match.captured(1);
    return extension;
}

QString WithFilterExtension(const QString& path, const QString& filter)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + FilterExtension(filter);
}

QString SuggestedFileName(const QString& servoName, QDate date, const QString& filter)
{
    QString name = servoName;
    name.remove(QLatin1Char(' '));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty()) name = QStringLiteral("servo");
    return name + QLatin1Char('-') + date.toString(Qt::ISODate) + FilterExtension(filter);
}
