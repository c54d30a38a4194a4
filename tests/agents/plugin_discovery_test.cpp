/*
 * Tests how a plugin name is resolved to folders in a cache laid out as marketplace, plugin,
 * version, and how a readme is found inside a plugin folder. The trees are built in temporary
 * folders with fixed modification times, because the choice of version depends on them. The first
 * candidate is the preferred one, so several checks look only at that entry.
 */
#include "agents/plugin_discovery.h"

#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <utime.h>

namespace qm::AgentContext {
namespace {

// Sets the time explicitly so that folders made in the same run can tie or differ on purpose.
// Create content first: adding an entry to a folder later changes its modification time again.
void makeFolder(const QString &path, time_t modified = 1700000000)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
    const utimbuf times{modified, modified};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

TEST(PluginDiscovery, NewestVersionFolderWithNumericNameOrderOnEqualTimes)
{
    const QString root = test::makeTempFolder(QStringLiteral("cache"));
    makeFolder(root + QStringLiteral("/market/formatter/1.9.0"));
    // Same time as 1.9.0, so the name decides. Numbers are compared as numbers, which puts 10
    // after 9; as plain text 1.9.0 would win.
    makeFolder(root + QStringLiteral("/market/formatter/1.10.0"));
    // Has the latest time of all, yet hidden folders must not be chosen.
    makeFolder(root + QStringLiteral("/market/formatter/.hidden-2.0.0"), 1800000000);
    makeFolder(root + QStringLiteral("/market/linter/1.2.0"), 1700000000);
    // Newer by 500 seconds, so it beats 1.2.0 even though its name is no version number.
    makeFolder(root + QStringLiteral("/market/linter/latest"), 1700000500);
    // Holds a file but no version folders, so the plugin folder itself is the result.
    makeFolder(root + QStringLiteral("/market/bare"));
    test::writeFile(root + QStringLiteral("/market/bare/README.md"), "# bare\n");

    const struct {
        const char *name;
        const char *expected;
    } cases[] = {
        {"formatter", "/market/formatter/1.10.0"},
        {"linter", "/market/linter/latest"},
        {"  bare@market ", "/market/bare"},
        {"Formatter", "/market/formatter/1.10.0"},
    };
    for (const auto &c : cases) {
        const QStringList found = pluginDirectoryCandidates(QString::fromLatin1(c.name), root);
        // value(0) gives an empty string on an empty list, so a missing result fails the check
        // without an out-of-range access.
        EXPECT_EQ(found.value(0), root + QLatin1StringView(c.expected)) << c.name;
    }
    EXPECT_TRUE(pluginDirectoryCandidates(QStringLiteral("missing"), root).isEmpty());
    EXPECT_TRUE(pluginDirectoryCandidates(QStringLiteral("   "), root).isEmpty());
    EXPECT_TRUE(pluginDirectoryCandidates(QStringLiteral("formatter"), root + QStringLiteral("/nowhere")).isEmpty());
}

TEST(PluginDiscovery, NamedMarketplaceFirstThenMarketplacesInCaseInsensitiveOrder)
{
    const QString root = test::makeTempFolder(QStringLiteral("cache"));
    for (const char *market : {"Zeta", "alpha", "beta"})
        makeFolder(root + u'/' + QLatin1StringView(market) + QStringLiteral("/lint/1.0.0"));
    test::writeFile(root + QStringLiteral("/stray-file"), "");

    // The marketplace after "@" only moves to the front; the others remain as fallbacks. Ignoring
    // case puts alpha before Zeta, where a byte comparison would reverse them.
    EXPECT_EQ(pluginDirectoryCandidates(QStringLiteral("lint@beta"), root),
              (QStringList{root + QStringLiteral("/beta/lint/1.0.0"), root + QStringLiteral("/alpha/lint/1.0.0"),
                           root + QStringLiteral("/Zeta/lint/1.0.0")}));
    EXPECT_EQ(pluginDirectoryCandidates(QStringLiteral("lint"), root).value(0), root + QStringLiteral("/alpha/lint/1.0.0"));
    EXPECT_EQ(pluginDirectoryCandidates(QStringLiteral("lint@"), root).value(0), root + QStringLiteral("/alpha/lint/1.0.0"));
}

TEST(PluginDiscovery, ReadmeUpToTwoLevelsDown)
{
    const QString folder = test::makeTempFolder(QStringLiteral("plugin"));
    // The file lies in a folder three levels down, one beyond the limit of 2.
    test::writeFile(folder + QStringLiteral("/a/b/c/README.md"), "too deep\n");
    EXPECT_EQ(findReadmePath(folder, 2), std::nullopt);

    test::writeFile(folder + QStringLiteral("/a/b/readme.md"), "two down\n");
    EXPECT_EQ(findReadmePath(folder, 2), folder + QStringLiteral("/a/b/readme.md"));
    EXPECT_EQ(findReadmePath(folder, 1), std::nullopt);

    makeFolder(folder + QStringLiteral("/README"));
    EXPECT_EQ(findReadmePath(folder, 2), folder + QStringLiteral("/README")) << "only existence is tested";
    // At the same level, a name with the .md ending is preferred to the bare README.
    test::writeFile(folder + QStringLiteral("/Readme.md"), "");
    EXPECT_EQ(findReadmePath(folder, 2), folder + QStringLiteral("/Readme.md"));
}

} // namespace
} // namespace qm::AgentContext
