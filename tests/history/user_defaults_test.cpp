/*
 * Exercises a key-value settings store backed by a file: where the standard file lies, how
 * hand-written text is read, and what happens when the path is a named pipe. Separate handles over
 * one path are expected to agree as soon as a value is set, whether it went to the file or is held
 * in memory.
 */
#include "platform/user_defaults.h"

#include "support/pipe_files.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(UserDefaults, TheStandardFileLivesUnderHome)
{
    EXPECT_EQ(UserDefaults::standardFilePath(), test::testHome() + QStringLiteral("/.config/Quillmarsh/Quillmarsh.conf"));
    // No sync stands between the write and the check, so the file must exist by the time setValue
    // returns. The key is removed again to leave the shared standard settings without it.
    UserDefaults::standard().setValue(QStringLiteral("quillmarsh.test.key"), QStringLiteral("value"));
    EXPECT_TRUE(QFileInfo::exists(UserDefaults::standardFilePath()));
    UserDefaults::standard().remove(QStringLiteral("quillmarsh.test.key"));
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("quillmarsh.test.key")));
}

TEST(UserDefaults, ReadsTextsAndBooleansAsWrittenByHand)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/Quillmarsh.conf");
    // Keys under [General] are read by their bare names, and a dotted key is one name, not a path
    // of groups.
    test::writeFile(path, "[General]\nflag=true\nshout=YES\none=1\nzero=0\nmaybe=maybe\n"
                          "quillmarsh.history.retentionPolicy=sevenDays\n");
    const UserDefaults defaults(path);
    for (const char *key : {"flag", "shout", "one"})
        EXPECT_TRUE(defaults.boolean(QString::fromLatin1(key))) << key;
    // Text that is no known boolean reads as false, just like a missing key. A caller that must
    // tell them apart needs string, which returns nothing for a missing key.
    for (const char *key : {"zero", "maybe", "missing"})
        EXPECT_FALSE(defaults.boolean(QString::fromLatin1(key))) << key;
    EXPECT_EQ(defaults.string(QStringLiteral("quillmarsh.history.retentionPolicy")), QStringLiteral("sevenDays"));
    EXPECT_EQ(defaults.string(QStringLiteral("missing")), std::nullopt);

    // Another handle over the same file sees a write at once.
    defaults.setValue(QStringLiteral("flag"), false);
    EXPECT_FALSE(UserDefaults(path).boolean(QStringLiteral("flag")));
}

// A named pipe where the settings file belongs would stall start-up inside the read:
// the values are then the defaults, kept in memory, and the pipe stays as it is.
TEST(UserDefaults, APipeAtThePathIsLeftAloneAndValuesStayInMemory)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/Quillmarsh.conf");
    ASSERT_TRUE(test::makePipe(path));
    const UserDefaults defaults(path);
    const auto [missing, written] = test::withoutWaitingOnPipes({path}, "the settings", [&] {
        const bool before = defaults.contains(QStringLiteral("retention"));
        defaults.setValue(QStringLiteral("retention"), QStringLiteral("sevenDays"));
        defaults.sync();
        // Reads through a second handle. The pipe holds no settings, so the value can only arrive
        // if handles over the same path share what is kept in memory.
        return std::pair(before, UserDefaults(path).string(QStringLiteral("retention")));
    });
    // Holds the result of contains from before the write, so false means that the key was absent.
    EXPECT_FALSE(missing);
    EXPECT_EQ(written, QStringLiteral("sevenDays"));
    // True only for a regular file, so settings written over the pipe would show here.
    EXPECT_FALSE(QFileInfo(path).isFile()) << "the pipe stays";
}

} // namespace
} // namespace qm
