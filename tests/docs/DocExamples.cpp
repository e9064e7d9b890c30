/*
 * Parses Markdown pages for the documentation tests. examplesIn walks the lines once and tracks
 * whether it is inside a ```console fence or some other fence. For each console block it collects
 * the `$ ` commands and the output lines under them. showsLine compares a shown line with real
 * output, where a trailing ellipsis acts as a prefix wildcard. relativeLinksIn and
 * headingAnchorsIn give the link targets and heading anchors that the link test checks against
 * each other.
 */
#include "DocExamples.h"

#include <QRegularExpression>

namespace {

// A shown line that is only this is skipped, and a shown line ending in it is matched by prefix.
const QString kEllipsis = QStringLiteral("…");

int exitCodeOf(const QString& command)
{
    // The $ anchors the marker to the end of the line, so "write bad.json   # exits 3" gives 3. A
    // "# exits" that appears mid-line is not counted.
    static const QRegularExpression exits(QStringLiteral("#\\s*exits\\s+(\\d+)\\s*$"));
    const QRegularExpressionMatch match = exits.match(command);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

QList<DocExample> examplesIn(const QString& page, const QString& text)
{
    QList<DocExample> examples;
    bool inConsole = false;
    bool inOtherFence = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("```"))) {
            // Any fence line closes an open block, so a ```console line inside another fence only
            // closes that fence.
            if (inConsole || inOtherFence) {
                inConsole = inOtherFence = false;
            } else if (trimmed == QLatin1String("```console")) {
                inConsole = true;
                // The example is added at its opening fence, before any command, so
                // examples.last() below always belongs to this block; i + 1 makes the line number
                // 1-based.
                examples.append({page, i + 1, {}});
            } else {
                inOtherFence = true;
            }
            continue;
        }
        if (!inConsole) continue;
        DocExample& example = examples.last();
        if (trimmed.startsWith(QLatin1String("$ "))) {
            const QString command = trimmed.mid(2).trimmed();
            example.commands.append({command, exitCodeOf(command), {}});
        } else if (!example.commands.isEmpty() && !trimmed.isEmpty() && trimmed != kEllipsis) {
            example.commands.last().shown.append(trimmed);
        }
    }
    return examples;
}

bool showsLine(const QString& shown, const QString& output)
{
    const QString line = output.trimmed();
    // chopped removes the ellipsis, so "2021/…" matches any trimmed output that starts with
    // "2021/".
    if (shown.endsWith(kEllipsis)) return line.startsWith(shown.chopped(kEllipsis.size()));
    return line == shown;
}

QStringList relativeLinksIn(const QString& text)
{
    static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]+)\\)"));
    QStringList links;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QString target = it.next().captured(1);
        // A target with "://" or starting with mailto: counts as external; a target stops at the
        // first space or ')'.
        if (!target.contains(QLatin1String("://")) && !target.startsWith(QLatin1String("mailto:"))) links.append(target);
    }
    return links;
}

QStringList headingAnchorsIn(const QString& text)
{
    static const QRegularExpression heading(QStringLiteral("^#+\\s+(.*)$"), QRegularExpression::MultilineOption);
    static const QRegularExpression dropped(QStringLiteral("[^\\w\\- ]"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList anchors;
    bool inFence = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Fence lines toggle the state, so '#' lines inside code blocks are never taken as
        // headings.
        if (line.trimmed().startsWith(QLatin1String("```"))) inFence = !inFence;
        if (inFence) continue;
        const QRegularExpressionMatch match = heading.match(line);
        if (!match.hasMatch()) continue;
        QString anchor = match.captured(1).trimmed().toLower();
        // For example, "Write a file (v2)!" becomes "write a file v2" here and "write-a-file-v2"
        // after the replace.
        anchor.remove(dropped);
        anchors.append(anchor.replace(QLatin1Char(' '), QLatin1Char('-')));
    }
    return anchors;
}
