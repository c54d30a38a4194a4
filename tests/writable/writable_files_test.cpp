/*
 * Checks the two ways of replacing a file without losing what someone else put there.
 * writeDataFileKeepingUnreadable goes ahead with the write but first renames a file its decoder
 * rejects, and skips that decoding when the file is still as this process last wrote or decoded
 * it. replaceFileIfUnchanged asks a predicate about the present contents and gives up with a
 * conflict when the answer is no or when the file changes after the answer. The tests change files
 * between the calls, then look at results, contents and the folder listing, so that leftover files
 * show up too.
 */
#include "writable/writable_files.h"

#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qm {
namespace {

// A fixed time makes the names of files moved aside predictable, and makes two moves in one test
// want the same name.
const Date stamp = Date::fromSecondsSince1970(1'700'000'000.0); // 2023-11-14 22:13:20 UTC

// Hidden files are listed so that a forgotten temporary file would be noticed. Folders are left
// out, so a folder moved aside has to be looked up by its path.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(WritableFiles, DataFileWeCannotDecodeIsMovedAsideNotOverwritten)
{
    const QString folder = test::makeTempFolder();
    const QString path = folder + "/notes.json";
    // Stands in for a real parser: anything that starts with a brace counts as readable.
    const auto decodable = [](const QByteArray &bytes) { return bytes.startsWith('{'); };

    test::writeFile(path, "{\"old\":1}");
    ASSERT_EQ(writeDataFileKeepingUnreadable(path, "{\"new\":1}", decodable, stamp), std::nullopt);
    EXPECT_EQ(folderEntries(folder), QStringList{"notes.json"}) << "a readable file is simply replaced";

    test::writeFile(path, "garbage one");
    ASSERT_EQ(writeDataFileKeepingUnreadable(path, "{\"new\":2}", decodable, stamp), std::nullopt);
    // The second move meets a name already in use by the first, with the same stamp. It must take
    // the suffix -2, not replace "garbage one".
    test::writeFile(path, "garbage two");
    ASSERT_EQ(writeDataFileKeepingUnreadable(path, "{\"new\":3}", decodable, stamp), std::nullopt);

    // Sorted by name, the -2 file comes first, because a hyphen sorts before a dot.
    EXPECT_EQ(folderEntries(folder), (QStringList{"notes.json", "notes.unreadable-20231114T221320Z-2.json",
                                                  "notes.unreadable-20231114T221320Z.json"}));
    EXPECT_EQ(test::readFile(path), "{\"new\":3}");
    EXPECT_EQ(test::readFile(folder + "/notes.unreadable-20231114T221320Z.json"), "garbage one");
    EXPECT_EQ(test::readFile(folder + "/notes.unreadable-20231114T221320Z-2.json"), "garbage two");

    // Something that cannot be read as a file at all (a folder in its place) cannot be
    // replaced by a file either; it is moved aside the same way.
    const QString blocked = folder + "/blocked.json";
    QDir().mkpath(blocked);
    ASSERT_EQ(writeDataFileKeepingUnreadable(blocked, "{}", decodable, stamp), std::nullopt);
    EXPECT_TRUE(QFileInfo(folder + "/blocked.unreadable-20231114T221320Z.json").isDir());
}

// The modification time of `path`, to put back after a change, as a careful tool would.
struct timespec modifiedTime(const QString &path)
{
    struct stat status {};
    // EXPECT, not ASSERT: an ASSERT returns without a value and so does not compile in a function
    // that returns one.
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // Keeps the nanoseconds, so that putting the time back restores it exactly and not just to the
    // second.
    return status.st_mtim;
}

void setModifiedTime(const QString &path, const struct timespec &time)
{
    // The first entry is the access time, left as it is; the second is the modification time. The
    // kernel still updates the inode's change time on this call, and that cannot be put back this
    // way.
    const struct timespec times[2] = {{0, UTIME_OMIT}, time};
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Writes over the first bytes of the file, keeping its inode and its size.
void overwriteInPlace(const QString &path, const QByteArray &bytes)
{
    // ReadWrite does not truncate, whereas WriteOnly alone would empty the file first.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Reading back a large data file before each write kept a quit waiting; a file as this
// process left it is not decoded again, and any change to it is. The decoder counts its
// calls: the write's check is the only other reader.
TEST(WritableFiles, DataFileIsCheckedBeforeAWriteUnlessItIsAsThisProcessLeftIt)
{
    // How this process came to know the file before the change. Only the first two count as
    // knowing it to be readable; after a read whose decoder said no, the next write has to check
    // again.
    enum class Origin { wrote, readAndDecoded, readButNotDecoded };
    struct Change {
        const char *name;
        std::function<void(const QString &path)> apply;
        // Whether the file no longer looks as this process left it, so that the write must decode
        // it again. Readable content may still be behind it, as with a changed mode.
        bool changesIdentity;
        bool keptAside; // what was there went aside, undecodable
    };
    const Change changes[] = {
        {"untouched", [](const QString &) {}, false, false},
        {"same size, other bytes, newer time",
         [](const QString &path) {
             // Read before the overwrite, which sets a new time itself. One whole second is added
             // so that the times differ whatever the clock's resolution.
             struct timespec time = modifiedTime(path);
             overwriteInPlace(path, "garbage");
             time.tv_sec += 1;
             setModifiedTime(path, time);
         },
         true, true},
        {"same size, other bytes, time put back",
         [](const QString &path) {
             // The hardest change to notice: "garbage" has 7 bytes, as has {"n":1}, and inode and
             // modification time are the same as before. Of the usual stat fields the change time
             // is what gives it away.
             const struct timespec time = modifiedTime(path);
             overwriteInPlace(path, "garbage");
             setModifiedTime(path, time);
         },
         true, true},
        {"same bytes in a new file (another process's write), time kept",
         [](const QString &path) {
             // The rename brings in another inode with equal bytes, size and modification time.
             // The file must be decoded once, found readable and replaced, with nothing moved
             // aside.
             const struct timespec time = modifiedTime(path);
             const QString other = path + ".other";
             test::writeFile(other, test::readFile(path));
             setModifiedTime(other, time);
             ASSERT_TRUE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
         },
         true, false},
        {"mode changed", [](const QString &path) { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); },
         true, false},
        {"removed", [](const QString &path) { QFile::remove(path); }, true, false},
    };
    const Origin origins[] = {Origin::wrote, Origin::readAndDecoded, Origin::readButNotDecoded};
    for (const Origin origin : origins) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(change.name) + ", origin " + std::to_string(int(origin)));
            const QString folder = test::makeTempFolder();
            const QString path = folder + "/daily.json";
            int decodes = 0;
            const auto decodable = [&decodes](const QByteArray &bytes) {
                ++decodes;
                return bytes.startsWith('{');
            };
            if (origin == Origin::wrote) {
                ASSERT_EQ(writeDataFileKeepingUnreadable(path, "{\"n\":1}", decodable, stamp), std::nullopt);
            } else {
                test::writeFile(path, "{\"n\":1}");
                // For readButNotDecoded the lambda answers false without calling the decoder, as a
                // failed decode would.
                readDataFile(path, [&](const QByteArray &bytes) {
                    return origin == Origin::readAndDecoded && decodable(bytes);
                });
            }
            // Setting up may have decoded already; only calls made by the next write are to count.
            decodes = 0;
            change.apply(path);
            // Worked out before the write, which creates the file again if it was removed.
            // Untouched after our own write gives 0 decodes, untouched after a failed decode gives
            // 1, and removed gives 0 for each origin, as there is nothing to read.
            const bool checked = QFileInfo::exists(path)
                && (change.changesIdentity || origin == Origin::readButNotDecoded);
            ASSERT_EQ(writeDataFileKeepingUnreadable(path, "{\"n\":2}", decodable, stamp), std::nullopt);
            EXPECT_EQ(decodes, checked ? 1 : 0);
            EXPECT_EQ(test::readFile(path), "{\"n\":2}");
            if (change.keptAside) {
                EXPECT_EQ(folderEntries(folder), (QStringList{"daily.json", "daily.unreadable-20231114T221320Z.json"}));
                EXPECT_EQ(test::readFile(folder + "/daily.unreadable-20231114T221320Z.json"), "garbage");
            } else {
                EXPECT_EQ(folderEntries(folder), QStringList{"daily.json"});
            }

            // Written by this process now: the next write takes it as it is.
            decodes = 0;
            ASSERT_EQ(writeDataFileKeepingUnreadable(path, "{\"n\":3}", decodable, stamp), std::nullopt);
            EXPECT_EQ(decodes, 0);
        }
    }
}

TEST(WritableFiles, GuardedReplaceLeavesAnEditedFileAlone)
{
    const QString folder = test::makeTempFolder();
    const QString path = folder + "/brief.md";
    // The inner lambda copies the expected bytes, because it is called after holds has returned
    // and its parameter may be gone.
    const auto holds = [](const QByteArray &expected) {
        return [expected](const FileContents &contents) {
            return contents.status == FileContents::Status::read && contents.bytes == expected;
        };
    };
    const auto missing = [](const FileContents &contents) { return contents.status == FileContents::Status::missing; };

    EXPECT_EQ(replaceFileIfUnchanged(path, QByteArray("one"), missing), GuardedWriteResult::written);
    // The first write created the file, so a caller still believing it missing gets a conflict.
    EXPECT_EQ(replaceFileIfUnchanged(path, QByteArray("two"), missing), GuardedWriteResult::conflict);
    EXPECT_EQ(replaceFileIfUnchanged(path, QByteArray("two"), holds("zero")), GuardedWriteResult::conflict);
    EXPECT_EQ(test::readFile(path), "one");
    EXPECT_EQ(replaceFileIfUnchanged(path, QByteArray("two"), holds("one")), GuardedWriteResult::written);
    EXPECT_EQ(test::readFile(path), "two");
    // No new contents means delete. The same guard applies: the file holds "two" by now, so a
    // caller who saw "one" may not remove it.
    EXPECT_EQ(replaceFileIfUnchanged(path, std::nullopt, holds("one")), GuardedWriteResult::conflict);
    EXPECT_EQ(replaceFileIfUnchanged(path, std::nullopt, holds("two")), GuardedWriteResult::removed);
    EXPECT_FALSE(QFile::exists(path));
    // Deleting what is already gone is reported as unchanged, not as removed.
    EXPECT_EQ(replaceFileIfUnchanged(path, std::nullopt, missing), GuardedWriteResult::unchanged);
    EXPECT_TRUE(folderEntries(folder).isEmpty()) << folderEntries(folder).join(' ').toStdString();
}

// An agent's edit that lands after our check but before our write is kept: the check
// itself plants the edit, the latest moment a test can reach.
TEST(WritableFiles, GuardedReplaceKeepsAnEditThatLandsAfterTheCheck)
{
    struct Case {
        const char *name;
        // Empty means there is no file at the start; for ours, empty means the call is to delete.
        std::optional<QByteArray> before;
        std::optional<QByteArray> ours;
        // An edit in place writes to the path itself, while the other kind puts a different file
        // there, so watching only one of contents or inode would not catch both.
        bool editInPlace;
    };
    const Case cases[] = {
        {"replace, edit in place", QByteArray("seen"), QByteArray("ours"), true},
        {"replace, edit renamed over", QByteArray("seen"), QByteArray("ours"), false},
        {"create", std::nullopt, QByteArray("ours"), false},
        {"delete, edit in place", QByteArray("seen"), std::nullopt, true},
        {"delete, edit renamed over", QByteArray("seen"), std::nullopt, false},
    };
    for (const Case &c : cases) {
        const QString folder = test::makeTempFolder();
        const QString path = folder + "/brief.md";
        if (c.before)
            test::writeFile(path, *c.before);
        // Limits the edit to the first matching call, so that a repeated check judges the file and
        // does not plant again.
        bool planted = false;
        const auto expectedThenEdited = [&](const FileContents &contents) {
            const bool expected = c.before ? contents.status == FileContents::Status::read && contents.bytes == *c.before
                                           : contents.status == FileContents::Status::missing;
            if (expected && !planted) {
                planted = true;
                if (c.editInPlace) {
                    test::writeFile(path, "agent edit");
                } else {
                    test::writeFile(folder + "/agent.tmp", "agent edit");
                    // QFile::rename refuses to replace an existing file, so the old one has to go
                    // first. In the create case there is none and the removal does nothing.
                    QFile::remove(path);
                    QFile::rename(folder + "/agent.tmp", path);
                }
            }
            // Still true for the contents handed in, though the disk has moved on. Only a further
            // look by replaceFileIfUnchanged itself can turn this into a conflict.
            return expected;
        };
        EXPECT_EQ(replaceFileIfUnchanged(path, c.ours, expectedThenEdited), GuardedWriteResult::conflict) << c.name;
        EXPECT_EQ(test::readFile(path), "agent edit") << c.name;
        EXPECT_EQ(folderEntries(folder), QStringList{"brief.md"}) << c.name;
    }
}

TEST(WritableFiles, FingerprintComponentChangesWithExistenceTimeAndSize)
{
    const QString path = test::makeTempFolder() + "/brief.md";
    // The fields are label, existence, modification time in seconds and size; a missing file has
    // zeros for the last three, so creating even an empty file changes the text.
    EXPECT_EQ(fileFingerprintComponent(path, "brief"), "brief:0:0.0:0");
    test::writeFile(path, "x");
    const QStringList parts = fileFingerprintComponent(path, "brief").split(':');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[1], "1");
    EXPECT_NEAR(parts[2].toDouble(), Date::now().secondsSince1970(), 60.0);
    EXPECT_EQ(parts[3], "1");
}

} // namespace
} // namespace qm
