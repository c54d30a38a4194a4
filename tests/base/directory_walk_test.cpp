/*
 * Builds small real folder trees and compares what walkDirectory hands its visitor with literal
 * lists, so both the set of entries and their order are pinned. The walked helper turns each visit
 * into one line of text and can end the walk early through the visitor's return value. The second
 * test looks at the status an entry reports for itself and at roots that can't be walked.
 */
#include "base/directory_walk.h"

#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

// What a walk met: "d " for a folder, "f " for anything else, then the path below the root.
QStringList walked(const QString &root, DirectoryWalkOrder order, int maximumDepth, int stopAfter = -1)
{
    QStringList met;
    walkDirectory(root, order, maximumDepth, [&](const DirectoryWalkEntry &entry) {
        // The cut takes off the root and the slash after it, so "<root>/b/loop" becomes "b/loop".
        // This needs a root without a trailing slash, or the first letter of each name would go
        // too.
        met.append((entry.isDirectory ? QStringLiteral("d ") : QStringLiteral("f "))
                   + QFile::decodeName(entry.path()).mid(root.size() + 1));
        // The entry is appended before the count is checked, so the one that ends the walk is in
        // the list: with stopAfter 3 the third visit returns false and three entries remain. A
        // negative stopAfter walks to the end.
        return stopAfter < 0 || met.size() < stopAfter;
    });
    return met;
}

TEST(DirectoryWalk, DepthFirstInNameOrderWithoutHiddenEntriesOrLinksFollowed)
{
    const QString root = test::makeTempFolder(QStringLiteral("walk"));
    test::writeFile(root + QStringLiteral("/b/inner.txt"), "x");
    test::writeFile(root + QStringLiteral("/b/deeper/leaf.txt"), "x");
    test::writeFile(root + QStringLiteral("/a.txt"), "x");
    test::writeFile(root + QStringLiteral("/c.txt"), "x");
    test::writeFile(root + QStringLiteral("/.hidden/secret.txt"), "x");
    // A link back to the root would loop for ever if it were entered.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/b/loop")));

    // The link is met as "f b/loop", not as a folder, and nothing below it appears. Neither
    // .hidden nor its secret.txt is listed.
    EXPECT_EQ(walked(root, DirectoryWalkOrder::ascending, 32),
              (QStringList{"f a.txt", "d b", "d b/deeper", "f b/deeper/leaf.txt", "f b/inner.txt", "f b/loop",
                           "f c.txt"}));
    // Descending turns the names round within each folder, but a folder still comes before its own
    // contents: "d b" precedes "f b/loop".
    EXPECT_EQ(walked(root, DirectoryWalkOrder::descending, 32),
              (QStringList{"f c.txt", "d b", "f b/loop", "f b/inner.txt", "d b/deeper", "f b/deeper/leaf.txt",
                           "f a.txt"}));
    // Folders at the depth limit are met but not entered; the visitor can end the walk.
    EXPECT_EQ(walked(root, DirectoryWalkOrder::ascending, 1),
              (QStringList{"f a.txt", "d b", "d b/deeper", "f b/inner.txt", "f b/loop", "f c.txt"}));
    EXPECT_EQ(walked(root, DirectoryWalkOrder::ascending, 32, 3), (QStringList{"f a.txt", "d b", "d b/deeper"}));
    // The listing order is up to the file system, so only the number of entries is compared: the
    // same seven as in the sorted walks.
    EXPECT_EQ(walked(root, DirectoryWalkOrder::asListed, 32).size(), 7);
}

TEST(DirectoryWalk, EntriesReportTheirOwnStatusAndARootThatIsNoFolderIsNotWalked)
{
    const QString root = test::makeTempFolder(QStringLiteral("status"));
    test::writeFile(root + QStringLiteral("/five.txt"), "12345");
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/five.txt"), root + QStringLiteral("/link.txt")));
    QMap<QString, bool> regular;
    QMap<QString, qint64> sizes;
    // Depth 0 still visits the root's own entries, which is all this flat folder needs.
    ASSERT_TRUE(walkDirectory(root, DirectoryWalkOrder::ascending, 0, [&](const DirectoryWalkEntry &entry) {
        struct stat status {};
        EXPECT_TRUE(entry.status(status));
        regular[QString::fromUtf8(entry.name)] = S_ISREG(status.st_mode);
        sizes[QString::fromUtf8(entry.name)] = status.st_size;
        return true;
    }));
    EXPECT_TRUE(regular.value(QStringLiteral("five.txt")));
    EXPECT_EQ(sizes.value(QStringLiteral("five.txt")), 5);
    EXPECT_FALSE(regular.value(QStringLiteral("link.txt"))) << "the link's own status, not its target's";

    for (const QString &notAFolder : {root + QStringLiteral("/five.txt"), root + QStringLiteral("/missing"), QString()})
        EXPECT_FALSE(walkDirectory(notAFolder, DirectoryWalkOrder::asListed, 32, [](const DirectoryWalkEntry &) {
            return true;
        })) << notAFolder.toStdString();
}

} // namespace
} // namespace qm
