#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The command examples of a Markdown page: every ```console block, each `$ ` line a command and
// the lines after it the output it shows (docs/architecture.md describes the convention).
struct DocCommand {
    QString line;        // what follows "$ ", run as it stands
    int exitCode = 0;    // 0 unless the line ends in "# exits N"
    QStringList shown;   // output lines shown below it, trimmed; "…" lines left out
};

struct DocExample {
    QString page;        // as given to examplesIn
    int line = 0;        // of the opening fence, 1-based
    QList<DocCommand> commands;
};

QList<DocExample> examplesIn(const QString& page, const QString& text);

// Whether an output line is what the page shows: the same after trimming, or, for a shown line
// that ends in "…", one that starts with what comes before it.
bool showsLine(const QString& shown, const QString& output);

// The relative links of a page ("docs/x.md", "x.md#anchor"), as written between "](" and ")".
QStringList relativeLinksIn(const QString& text);

// The anchors the headings of a page get: lower case, spaces to '-', other punctuation dropped.
QStringList headingAnchorsIn(const QString& text);
