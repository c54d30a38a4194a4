/*
 * Checks how the version is cut out of what each runtime prints, and how the list of runtimes is
 * put together. A table of outputs tests the cutting alone, a fake runner then tests which answers
 * make it into the list, and the last test asks the real programs, of which git must be installed.
 */
#include "probes/runtime_versions.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using RuntimeVersions::loadRuntimes;
using RuntimeVersions::versionFromOutput;

TEST(RuntimeVersions, TakesTheVersionWordOfEachRuntime)
{
    struct Case {
        const char16_t *runtime;
        const char16_t *output;
        std::optional<QString> version;
    };
    // The version is taken by its place among the words, which differs by runtime. For python3 it
    // is the second word, so a bare "3.12.1" gives nothing; for git and go it is the third. Go
    // also loses its "go" prefix: "go1.22.0" becomes "1.22.0", while "devel" has none and stays
    // whole. "Apple Swift version" puts one more word in front and gives no version.
    const Case cases[] = {
        {u"node", u"v20.11.1\n", "v20.11.1"},
        {u"npm", u" 10.2.4 \n", "10.2.4"},
        {u"npm", u"", std::nullopt},
        {u"python3", u"Python 3.12.1\n", "3.12.1"},
        {u"python3", u"3.12.1", std::nullopt},
        {u"git", u"git version 2.39.5\n", "2.39.5"},
        {u"git", u"git version", std::nullopt},
        {u"go", u"go version go1.22.0 linux/amd64\n", "1.22.0"},
        {u"go", u"go version devel linux/amd64", "devel"},
        {u"ruby", u"ruby 3.3.0 (2023-12-25 revision 5124f9ac75) [x86_64-linux]\n", "3.3.0"},
        {u"swift", u"Swift version 5.10 (swift-5.10-RELEASE)\nTarget: x86_64-unknown-linux-gnu\n", "5.10"},
        {u"swift", u"Apple Swift version 5.10 (swiftlang-5.10.0.13 clang-1500.3.9.4)\n", std::nullopt},
        {u"swift", u"Swift\nversion\n6.0", "6.0"}, // words of later lines count too
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionFromOutput(c.runtime, c.output), c.version)
            << QString::fromUtf16(c.runtime).toStdString() << ": " << QString::fromUtf16(c.output).toStdString();
}

TEST(RuntimeVersions, ListsOnlyRuntimesThatAnswerInTheirOrder)
{
    QList<QStringList> calls;
    const CommandRunner fake = [&](const QStringList &arguments, double timeout) {
        calls.append(arguments);
        EXPECT_EQ(timeout, 8);
        const QString program = arguments.first();
        if (program == u"npm") // a warning on stderr does not matter
            return CommandResult{0, QStringLiteral("10.2.4\n"), QStringLiteral("npm WARN config\n")};
        // Only stdout is read for the version, so this answer leaves python3 out of the list
        // although the exit code is 0.
        if (program == u"python3") // prints its version on stderr only
            return CommandResult{0, QString(), QStringLiteral("Python 3.12.1\n")};
        if (program == u"git")
            return CommandResult{0, QStringLiteral("git version 2.39.5\n"), QString()};
        if (program == u"go")
            return CommandResult{-2, QString(), QStringLiteral("\n[runCommand timeout: 8s]")};
        // The output would parse as 3.3.0; the exit code alone keeps ruby out.
        if (program == u"ruby")
            return CommandResult{1, QStringLiteral("ruby 3.3.0\n"), QString()};
        return CommandResult{127, QString(), QStringLiteral("env: not found")};
    };
    // Two of seven make it into the list, and a failure does not stop the programs after it from
    // being asked.
    EXPECT_EQ(loadRuntimes(fake), (QList<RuntimeEntry>{{"npm", "10.2.4"}, {"git", "2.39.5"}}));
    EXPECT_EQ(calls, (QList<QStringList>{{"node", "--version"},
                                         {"npm", "--version"},
                                         {"python3", "--version"},
                                         {"git", "--version"},
                                         {"go", "version"},
                                         {"ruby", "--version"},
                                         {"swift", "--version"}}));
}

TEST(RuntimeVersions, ReadsTheInstalledRuntimes)
{
    const QList<RuntimeEntry> runtimes = loadRuntimes();
    const QStringList order{"node", "npm", "python3", "git", "go", "ruby", "swift"};
    // Positions must rise strictly, which allows gaps but no duplicates. Starting at -1 lets
    // "node" at 0 pass, while a name not in the order also gives -1 and fails.
    qsizetype previous = -1;
    for (const RuntimeEntry &runtime : runtimes) {
        const qsizetype position = order.indexOf(runtime.name);
        EXPECT_GT(position, previous) << runtime.name.toStdString();
        EXPECT_FALSE(runtime.version.isEmpty());
        previous = position;
    }
    const auto git = std::find_if(runtimes.begin(), runtimes.end(), [](const RuntimeEntry &r) { return r.name == u"git"; });
    // Stops the test before `git` is dereferenced when nothing was found.
    ASSERT_NE(git, runtimes.end());
    EXPECT_TRUE(git->version.front().isDigit());
}

} // namespace
} // namespace qm
