/*
 * Checks the flat listing of a project folder and the signature that tells whether its top levels
 * changed. buildFileTree walks depth first: a folder's entry is followed by its content, folders
 * come before files, and a depth limit and an entry cap bound the walk. Most tests use real
 * temporary folders, while the cap test passes its own lister to record which folders are read.
 * The signature tests change files step by step and compare the new value with the one before.
 */
#include "probes/file_tree.h"

#include "support/probe_record_printers.h"
#include "support/test_files.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::writeFile;

// Marks folders with a trailing slash, so that one comparison of string lists covers order,
// nesting and kind together.
QStringList relativePaths(const QList<FileTreeEntry> &entries)
{
    QStringList paths;
    for (const FileTreeEntry &entry : entries)
        paths.append(entry.relativePath + (entry.isDirectory ? "/" : ""));
    return paths;
}

TEST(FileTree, FoldersFirstByNameWithoutIgnoredFoldersAtAnyDepth)
{
    const QString root = test::makeTempFolder("project");
    // "Build" is listed and "build" is not, so ignored names are matched with their case. The two
    // must be separate folders, which takes a case-sensitive file system.
    for (const char *path : {"b.txt", "A.txt", "item2.txt", "item10.txt", ".env", ".gitignore", ".github/ci.yml",
                             "src/main.c", "src/node_modules/x.js", "src/build/out.o", "Docs/guide.md", "Build/keep.txt",
                             "node_modules/pkg/index.js", ".git/HEAD", "build/out", "target/debug", ".venv/bin/python"})
        writeFile(root + "/" + path, "x");

    const QList<FileTreeEntry> entries = buildFileTree(root, 6, 2500);
    // Names are compared character by character and not by number: item10.txt comes before
    // item2.txt because '1' sorts before '2'.
    EXPECT_EQ(relativePaths(entries), (QStringList{".github/", ".github/ci.yml", "Build/", "Build/keep.txt", "Docs/",
                                                   "Docs/guide.md", "src/", "src/main.c", ".env", ".gitignore",
                                                   "A.txt", "b.txt", "item10.txt", "item2.txt"}));
    ASSERT_GE(entries.size(), 8);
    // Depth counts the folders above an entry: src is at 0 and src/main.c at 1.
    EXPECT_EQ(entries[7], (FileTreeEntry{"src/main.c", "main.c", 1, false}));
}

TEST(FileTree, DepthLimitListsTheDeepestFolderWithoutEnteringIt)
{
    const QString root = test::makeTempFolder("deep");
    writeFile(root + "/d0/d1/d2/d3/d4/d5/d6/file.txt", "x");
    const QList<FileTreeEntry> entries = buildFileTree(root, 6, 2500);
    // d0 is at depth 0 and d6 at depth 6, which makes seven entries. The limit is inclusive for
    // the folder itself, but file.txt inside it would be at depth 7.
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries.last(), (FileTreeEntry{"d0/d1/d2/d3/d4/d5/d6", "d6", 6, true}));
}

TEST(FileTree, LinkedFoldersAreListedAsFilesAndNotEntered)
{
    const QString root = test::makeTempFolder("links");
    const QString elsewhere = test::makeTempFolder("elsewhere");
    writeFile(elsewhere + "/secret.txt", "x");
    ASSERT_TRUE(QFile::link(elsewhere, root + "/linked"));
    // The single entry is at depth 0 and not marked as a folder. Entering links could lead out of
    // the project, as here, or round in a circle.
    EXPECT_EQ(buildFileTree(root, 6, 2500), (QList<FileTreeEntry>{{"linked", "linked", 0, false}}));
}

TEST(FileTree, RootThatIsNoFolderGivesNothing)
{
    const QString folder = test::makeTempFolder();
    writeFile(folder + "/file.txt", "x");
    for (const QString &root : {folder + "/file.txt", folder + "/missing"}) {
        EXPECT_TRUE(buildFileTree(root, 6, 2500).isEmpty()) << root.toStdString();
        EXPECT_EQ(computeFileTreeSignature(root), std::nullopt) << root.toStdString();
    }
}

TEST(FileTree, EntryCapEndsTheWalkWithoutReadingTheRestOfAHugeTree)
{
    // 100 folders of 1,000 files each: 100,000 files, listed by a lister of its own
    // that notes which folders the walk reads (the root is a real, empty folder).
    const QString root = test::makeTempFolder("huge");
    QStringList readFolders;
    // Items are handed over in descending order, so a result that starts with d00 shows that the
    // walk sorts them itself.
    const FileTreeDirectoryLister huge = [&](const QString &directory) {
        readFolders.append(directory);
        QList<FileTreeDirectoryItem> items;
        if (directory == root) {
            for (int folder = 99; folder >= 0; --folder)
                items.append({QStringLiteral("d%1").arg(folder, 2, 10, QLatin1Char('0')), true});
        } else {
            for (int file = 999; file >= 0; --file)
                items.append({QStringLiteral("f%1").arg(file, 4, 10, QLatin1Char('0')), false});
        }
        return std::optional(items);
    };
    const QList<FileTreeEntry> entries = buildFileTree(root, 6, 2500, huge);
    ASSERT_EQ(entries.size(), 2500);
    // d00, its 1,000 files, d01, its 1,000 files, d02 and the first 497 of its files.
    EXPECT_EQ(entries.last(), (FileTreeEntry{"d02/f0496", "f0496", 1, false}));
    // 1 + 1,000 + 1 + 1,000 + 1 + 497 = 2,500, so the cap is reached inside d02. Folders d03 to
    // d99 must not be read at all; collecting everything and cutting afterwards would fail here.
    EXPECT_EQ(readFolders, (QStringList{root, root + "/d00", root + "/d01", root + "/d02"}));
}

TEST(FileTree, SignatureFollowsTheTopLevelOnly)
{
    const QString root = test::makeTempFolder("signed");
    writeFile(root + "/README.md", "hello");
    writeFile(root + "/src/lib/util.c", "x");
    writeFile(root + "/node_modules/pkg.js", "x");

    std::optional<size_t> previous = computeFileTreeSignature(root);
    ASSERT_TRUE(previous);
    // Each call also stores the new signature, so an expectation sees only what happened since the
    // previous call. Calling it twice for one step would lose the change.
    auto changed = [&] {
        const std::optional<size_t> current = computeFileTreeSignature(root);
        const bool differs = current != previous;
        previous = current;
        return differs;
    };
    EXPECT_FALSE(changed()) << "nothing changed";
    writeFile(root + "/src/lib/util.c", "edited deeper down");
    // A new file alters the folder that directly holds it. That is src/lib here, and src stays as
    // it was; src/added.c below alters src itself.
    writeFile(root + "/src/lib/new.c", "x");
    EXPECT_FALSE(changed()) << "below a top-level folder";
    writeFile(root + "/src/added.c", "x");
    EXPECT_TRUE(changed()) << "added inside a top-level folder";
    writeFile(root + "/notes.txt", "x");
    EXPECT_TRUE(changed()) << "added at the top level";
    // The text grows from 5 to 12 bytes, so the edit shows in the size even if the file time is
    // too coarse to move.
    writeFile(root + "/README.md", "hello, world");
    EXPECT_TRUE(changed()) << "top-level file edited";
}

TEST(FileTree, SignatureReadsOnlyTheFirstSixHundredTopLevelEntries)
{
    const QString root = test::makeTempFolder("wide");
    // Creates 700 empty files, f0000 to f0699, with names padded so that order by name equals
    // order by number.
    test::shellOk("touch $(seq -f f%04g 0 699)", root);
    std::optional<size_t> previous = computeFileTreeSignature(root);
    writeFile(root + "/f0650", "grown");
    EXPECT_EQ(computeFileTreeSignature(root), previous) << "entry 651 of 700 by name";
    // The previous check found the signature unmoved by f0650, so a difference now can come only
    // from f0010.
    writeFile(root + "/f0010", "grown");
    EXPECT_NE(computeFileTreeSignature(root), previous) << "entry 11 of 700 by name";
}

} // namespace
} // namespace qm
