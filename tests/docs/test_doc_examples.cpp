// The README's and docs/ pages' command examples, run as they stand on the simulated adapter.

#include "docs/DocExamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <vector>

namespace {

// SERVO_SOURCE_DIR is set at compile time and names the source tree; every page path is relative
// to it.
const QString kRoot = QStringLiteral(SERVO_SOURCE_DIR);

QStringList pages()
{
    QStringList paths{QStringLiteral("README.md")};
    for (const QString& name : QDir(kRoot + QStringLiteral("/docs")).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        paths.append(QStringLiteral("docs/") + name);
    return paths;
}

QString textOf(const QString& page)
{
    QFile file(kRoot + QLatin1Char('/') + page);
    // An unreadable page gives an empty text, which examplesIn turns into no examples rather than
    // an error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<DocExample> allExamples()
{
    QList<DocExample> examples;
    for (const QString& page : pages()) examples += examplesIn(page, textOf(page));
    return examples;
}

struct CommandRun {
    // -1 marks a run that timed out, crashed or never got a folder, so it can never equal a
    // documented exit code, which is always a non-negative number.
    int exitCode = -1;
    QString output;
};

// One command line with sh in the example's folder; `servo-cli` is the wrapper in bin/.
CommandRun runLine(const QString& line, const QTemporaryDir& folder, const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString fwpackDir = QFileInfo(QStringLiteral(SERVO_FWPACK)).absolutePath();
    // The wrapper folder goes first, so `servo-cli` resolves to the wrapper and not to any
    // installed copy; the folder holding SERVO_FWPACK comes next.
    environment.insert(QStringLiteral("PATH"), QStringLiteral(DOC_WRAPPER_DIR ":") + fwpackDir + QLatin1Char(':')
                                                   + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("SERVO_CLI_UNDER_TEST"), QStringLiteral(SERVO_CLI));
    environment.insert(QStringLiteral("EXAMPLE_STATE"), home.path());
    // Backups, settings and the adapter's holder note stay in the example's own home.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // Inherited XDG paths would take precedence over HOME, and display variables would point at a
    // desktop session; removing them keeps each run inside its own home and away from any display.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Standard input is the null device, so a prompt meets end of input at once instead of waiting
    // for a person.
    process.setStandardInputFile(QProcess::nullDevice());
    // sh -c runs the line as written, so the "# exits N" marker is only a shell comment, and any
    // pipes or redirections in an example work.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    CommandRun run;
    // A run that has not ended after 60 s is killed and reported with exit code -1 and a note as
    // its output, which then fails the exit-code check.
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waiting again after kill lets the process be collected before QProcess is destroyed.
        process.waitForFinished();
        run.output = QStringLiteral("(did not end within 60 s)");
        return run;
    }
    // A crash counts as -1, whatever code QProcess reports for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // With MergedChannels, stdout and stderr arrive interleaved here, so a shown line may come
    // from either stream.
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

const QList<DocExample>& examples()
{
    // The pages are read only once. The test range and allRuns both index this same list, so their
    // indices agree.
    static const QList<DocExample> all = allExamples();
    return all;
}

// One example's commands in order, in a fresh folder with a home of its own.
std::vector<CommandRun> runExample(const DocExample& example)
{
    // Both folders are removed when this function returns. The home lasts for all commands of one
    // example, so later commands see the backups and settings that earlier commands left.
    const QTemporaryDir folder;
    const QTemporaryDir home;
    // Examples read the sample firmware image as from the top of the source tree.
    if (!folder.isValid() || !home.isValid() || !QDir(folder.path()).mkpath(QStringLiteral("tests/data"))
        || !QFile::link(kRoot + QStringLiteral("/tests/data/firmware"), folder.filePath(QStringLiteral("tests/data/firmware"))))
        return {{-1, QStringLiteral("(no folder to run the example in)")}};
    std::vector<CommandRun> runs;
    for (const DocCommand& command : example.commands) runs.push_back(runLine(command.line, folder, home));
    return runs;
}

// The runs mostly wait for the simulated adapter, so the examples run side by side.
const std::vector<std::vector<CommandRun>>& allRuns()
{
    // Every example starts at once on its own thread. The lambda runs on first use, so the first
    // test that touches it waits for all runs to finish.
    static const std::vector<std::vector<CommandRun>> runs = [] {
        std::vector<std::future<std::vector<CommandRun>>> pending;
        for (const DocExample& example : examples())
            pending.push_back(std::async(std::launch::async, runExample, std::cref(example)));
        std::vector<std::vector<CommandRun>> done;
        // get() is called in launch order, so done[i] belongs to examples()[i] whatever order the
        // runs finish in.
        for (auto& p : pending) done.push_back(p.get());
        return done;
    }();
    return runs;
}

class DocExampleTest : public testing::TestWithParam<int> {};

TEST_P(DocExampleTest, RunsAsShown)
{
    const DocExample& example = examples()[GetParam()];
    const std::vector<CommandRun>& runs = allRuns()[GetParam()];
    ASSERT_EQ(runs.size(), std::size_t(example.commands.size())) << runs.front().output.toStdString();
    for (qsizetype i = 0; i < example.commands.size(); ++i) {
        const DocCommand& command = example.commands[i];
        const CommandRun& run = runs[i];
        const std::string where = QStringLiteral("%1:%2: $ %3\n%4")
                                      .arg(example.page).arg(example.line).arg(command.line, run.output).toStdString();
        EXPECT_EQ(run.exitCode, command.exitCode) << where;
        // A shown line passes if any output line matches it, so neither the order of lines nor
        // extra output is checked.
        const QStringList output = run.output.split(QLatin1Char('\n'));
        for (const QString& shown : command.shown) {
            const bool found = std::any_of(output.begin(), output.end(),
                                           [&](const QString& line) { return showsLine(shown, line); });
            EXPECT_TRUE(found) << "not printed: " << shown.toStdString() << "\n" << where;
        }
    }
}

std::string exampleName(const testing::TestParamInfo<int>& info)
{
    const DocExample& example = examples()[info.param];
    QString name = QStringLiteral("%1_line%2").arg(example.page).arg(example.line);
    for (QChar& c : name)
        if (!c.isLetterOrNumber()) c = QLatin1Char('_');
    return name.toStdString();
}

// examples() runs while tests are registered, so the pages are parsed before any test starts; the
// range covers 0 to size - 1.
INSTANTIATE_TEST_SUITE_P(Pages, DocExampleTest, testing::Range(0, int(examples().size())), exampleName);

// A change of the fence or the prompt would otherwise leave nothing to run.
TEST(DocExamples, TheReadmeAndTheTerminalPageHaveExamplesWithOutput)
{
    for (const QString& page : {QStringLiteral("README.md"), QStringLiteral("docs/servo-cli.md")}) {
        const QList<DocExample> examples = examplesIn(page, textOf(page));
        const bool withOutput = std::any_of(examples.begin(), examples.end(), [](const DocExample& e) {
            return std::any_of(e.commands.begin(), e.commands.end(), [](const DocCommand& c) { return !c.shown.isEmpty(); });
        });
        EXPECT_TRUE(withOutput) << page.toStdString();
    }
}

TEST(DocExamples, ReadsTheConvention)
{
    const QString page = QStringLiteral(
        "```sh\n$ servo-cli not-run\n```\n"
        "```console\n$ servo-cli info\nKind 850\n…\nProduction date 2021/…\n\n"
        "$ servo-cli write bad.json   # exits 3\n```\n");
    const QList<DocExample> examples = examplesIn(QStringLiteral("p.md"), page);
    ASSERT_EQ(examples.size(), 1);
    EXPECT_EQ(examples[0].line, 4);
    ASSERT_EQ(examples[0].commands.size(), 2);
    EXPECT_EQ(examples[0].commands[0].line, QStringLiteral("servo-cli info"));
    EXPECT_EQ(examples[0].commands[0].exitCode, 0);
    EXPECT_EQ(examples[0].commands[0].shown, (QStringList{QStringLiteral("Kind 850"), QStringLiteral("Production date 2021/…")}));
    EXPECT_EQ(examples[0].commands[1].exitCode, 3);
    EXPECT_TRUE(examples[0].commands[1].shown.isEmpty());

    // Output is trimmed before comparing, and the part before "…" must match exactly, so 2020
    // fails. Without an ellipsis the whole line must match, so "Kind 8500" fails.
    EXPECT_TRUE(showsLine(QStringLiteral("Production date 2021/…"), QStringLiteral("  Production date 2021/3/15")));
    EXPECT_FALSE(showsLine(QStringLiteral("Production date 2021/…"), QStringLiteral("Production date 2020/3/15")));
    EXPECT_FALSE(showsLine(QStringLiteral("Kind 850"), QStringLiteral("Kind 8500")));
}

// Pages moved out of the README must stay reachable: every relative link names a file that is
// there, and an anchor into a page names one of its headings.
TEST(DocExamples, RelativeLinksArrive)
{
    for (const QString& page : pages()) {
        const QString folder = QFileInfo(kRoot + QLatin1Char('/') + page).absolutePath();
        for (const QString& link : relativeLinksIn(textOf(page))) {
            // section splits at the first '#': "x.md#anchor" gives file "x.md" and anchor
            // "anchor", while "#anchor" alone has an empty file and points into the page itself.
            const QString file = link.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.section(QLatin1Char('#'), 1);
            // Targets resolve against the folder of the page that holds the link, not against the
            // source root.
            const QString target = file.isEmpty() ? kRoot + QLatin1Char('/') + page : folder + QLatin1Char('/') + file;
            EXPECT_TRUE(QFileInfo::exists(target)) << page.toStdString() << ": " << link.toStdString();
            // Anchors are checked only in .md targets, and links to other files only need to
            // exist; a missing .md target fails the ASSERT on open below.
            if (anchor.isEmpty() || !target.endsWith(QLatin1String(".md"))) continue;
            QFile targetFile(target);
            ASSERT_TRUE(targetFile.open(QIODevice::ReadOnly));
            EXPECT_TRUE(headingAnchorsIn(QString::fromUtf8(targetFile.readAll())).contains(anchor))
                << page.toStdString() << ": " << link.toStdString();
        }
    }
}

} // namespace
