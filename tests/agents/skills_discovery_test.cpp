/*
 * Checks the skill listing against real folders under a temporary HOME, which the fixture sets
 * before each test body runs. addSkill() fills one of the agents' skill folders, then
 * loadSkillEntries() scans afresh or cachedOrLoadSkillEntries() answers for a fingerprint and a
 * moment passed in. No test has to wait for the cache to age, since the time is an argument.
 */
#include "agents/skills_discovery.h"
#include "agent_record_printers.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

class SkillsDiscovery : public ::testing::Test {
protected:
    // Has to stay above homeVariable: members are initialised in order of declaration, and the
    // variable takes its value from this path.
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};

    // Returns the path a listed entry should carry. Without the skill file only the bare folder is
    // made, which is still listed, but with false as its last field.
    QString addSkill(const char *folder, const QString &name, bool withSkillFile = true)
    {
        const QString path = home + u'/' + QLatin1StringView(folder) + u'/' + name;
        if (withSkillFile)
            test::writeFile(path + QStringLiteral("/SKILL.md"), "---\nname: x\n---\n");
        else
            QDir().mkpath(path);
        return path;
    }
};

TEST_F(SkillsDiscovery, SkillFoldersOfTheThreeFoldersInOrder)
{
    const QString review = addSkill(".claude/skills", QStringLiteral("review"));
    const QString draft = addSkill(".agents/skills", QStringLiteral("draft"), false);
    const QString upper = addSkill(".codex/skills", QStringLiteral("B"));
    const QString lower = addSkill(".codex/skills", QStringLiteral("a"));
    addSkill(".codex/skills", QStringLiteral(".hidden"));
    test::writeFile(home + QStringLiteral("/.codex/skills/notes.md"), "not a skill\n");

    const SkillEntriesResult result = loadSkillEntries();
    // Folders come in the order agents, claude, codex, not in the order made. Within codex "a"
    // precedes "B", which a plain comparison of character codes would reverse. The hidden folder
    // and the loose notes.md are absent.
    EXPECT_EQ(result.entries, (QList<AgentSkillEntry>{
                                  {QStringLiteral("agents"), QStringLiteral("draft"), draft, false},
                                  {QStringLiteral("claude"), QStringLiteral("review"), review, true},
                                  {QStringLiteral("codex"), QStringLiteral("a"), lower, true},
                                  {QStringLiteral("codex"), QStringLiteral("B"), upper, true},
                              }));
    EXPECT_EQ(result.statusText, QStringLiteral("4 skills available."));
}

TEST_F(SkillsDiscovery, NoSkillsAndTheCap)
{
    EXPECT_EQ(loadSkillEntries(), (SkillEntriesResult{{}, QStringLiteral("No skills found.")}));

    for (int i = 0; i < 250; ++i)
        addSkill(".agents/skills", QStringLiteral("skill-%1").arg(i), false);
    const SkillEntriesResult result = loadSkillEntries();
    // The list stops at 220 entries while the status text still counts all 250 folders.
    EXPECT_EQ(result.entries.size(), 220);
    EXPECT_EQ(result.statusText, QStringLiteral("250 skills available."));
    EXPECT_EQ(result.entries.first().name, QStringLiteral("skill-0"));
}

TEST_F(SkillsDiscovery, CachedForTenMinutesUnderOneFingerprint)
{
    addSkill(".claude/skills", QStringLiteral("one"));
    const Date start = Date::fromSecondsSince1970(1700000000);
    EXPECT_EQ(cachedOrLoadSkillEntries(11, start).entries.size(), 1);

    // A skill added inside a skill folder leaves the folders' fingerprint as it was.
    addSkill(".claude/skills", QStringLiteral("two"));
    EXPECT_EQ(cachedOrLoadSkillEntries(11, start.addingSeconds(599)).entries.size(), 1);
    // An age of 599 seconds is still served from the cache; at exactly 600 the folders are read
    // again and "two" appears.
    EXPECT_EQ(cachedOrLoadSkillEntries(11, start.addingSeconds(600)).entries.size(), 2);

    addSkill(".claude/skills", QStringLiteral("three"));
    // The reload at 600 restarted the ten minutes, so the list is only 100 seconds old here and
    // "three" stays unseen. One second later a different fingerprint forces a new scan.
    EXPECT_EQ(cachedOrLoadSkillEntries(11, start.addingSeconds(700)).entries.size(), 2);
    EXPECT_EQ(cachedOrLoadSkillEntries(12, start.addingSeconds(701)).statusText, QStringLiteral("3 skills available."));
}

} // namespace
} // namespace qm::AgentContext
