/*
 * Checks how a file name is confined to a root folder and how the file's content or git diff
 * becomes display text. The first test feeds names and roots to containedFilePath and compares the
 * resolved path, or nullopt for a refusal. The next two read plain folders through loadFilePreview
 * and look at its line and byte limits and its fixed failure text. The rest build a small
 * repository, bring files into different states and ask loadFileDiff for each with a status. The
 * last one takes names and statuses straight from loadGitStatus, so both functions must agree on
 * how a name is written.
 */
#include "probes/file_preview.h"

#include "probes/git_status.h"
#include "support/git_test_repository.h"
#include "support/probe_record_printers.h"
#include "support/test_files.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::GitTestRepository;
using test::writeFile;

TEST(FilePreview, ContainmentResolvesDotsAndLinksOnBothSides)
{
    const QString base = test::makeTempFolder("contain");
    const QString root = base + "/repo";
    writeFile(root + "/src/app.js", "x");
    writeFile(base + "/other/secret.txt", "secret");
    ASSERT_TRUE(QFile::link(base + "/other/secret.txt", root + "/leak.txt"));
    ASSERT_TRUE(QFile::link(base + "/other", root + "/leakdir"));
    // Unlike the two links above, this one ends inside the root. It is accepted, and the result is
    // its target src/app.js, not the name of the link.
    ASSERT_TRUE(QFile::link(root + "/src/app.js", root + "/alias.js"));
    ASSERT_TRUE(QFile::link(base + "/nowhere", root + "/dangling"));
    // The root itself can be given through a link. The expected path still starts with the real
    // root, so both sides have to be resolved before they are compared.
    ASSERT_TRUE(QFile::link(root, base + "/repo-link"));

    struct Case {
        QString fileName;
        QString rootGiven;
        std::optional<QString> expected;
    };
    // An expected path is built from root as makeTempFolder returned it, so that path must not
    // contain links itself. A missing file is accepted (src/not-yet.txt), but a link to a missing
    // target outside the root is refused (dangling).
    const Case cases[] = {
        {"src/app.js", root, root + "/src/app.js"},
        {"./src/../src/app.js", root + "/", root + "/src/app.js"},
        {"src/not-yet.txt", root, root + "/src/not-yet.txt"},
        {"alias.js", root, root + "/src/app.js"},
        {".", root, root},
        {"src/app.js", base + "/repo-link", root + "/src/app.js"},
        {root + "/src/app.js", root, root + "/src/app.js"},
        {"../other/secret.txt", root, std::nullopt},
        {"../../etc/passwd", root, std::nullopt},
        {"/etc/hosts", root, std::nullopt},
        {"leak.txt", root, std::nullopt},
        {"leakdir/secret.txt", root, std::nullopt},
        {"dangling", root, std::nullopt},
        {"../repo-other/x", root, std::nullopt},
    };
    // The sibling's path begins with the same characters as the root: ".../repo-other/x" starts
    // with ".../repo". A bare string prefix test would accept it, so the comparison has to end at
    // a folder boundary.
    writeFile(base + "/repo-other/x", "x");
    for (const Case &c : cases)
        EXPECT_EQ(containedFilePath(c.fileName, c.rootGiven), c.expected)
            << c.fileName.toStdString() << " in " << c.rootGiven.toStdString();
}

TEST(FilePreview, PreviewShowsTheFirstLinesOrTheFixedText)
{
    const QString root = test::makeTempFolder("preview");
    QByteArray thousand;
    for (int i = 1; i <= 1000; ++i)
        thousand += "line " + QByteArray::number(i) + "\n";
    writeFile(root + "/long.txt", thousand);
    writeFile(root + "/empty.txt", "");
    ASSERT_TRUE(QFile::link("/etc/passwd", root + "/out.txt"));

    const QString preview = loadFilePreview("long.txt", root, 300);
    // 300 of the 1,000 lines come back, and the last one keeps its line break, hence 300 breaks
    // and not 299.
    EXPECT_EQ(preview.count(u'\n'), 300);
    EXPECT_TRUE(preview.startsWith("line 1\n"));
    EXPECT_TRUE(preview.endsWith("\nline 300\n"));

    // "." lies within the root but is a folder, so passing the containment check alone is not
    // enough. The empty file also gets the failure text here, whereas loadFileDiff calls an
    // untracked empty file "(empty file)".
    for (const char *fileName : {"empty.txt", "missing.txt", ".", "out.txt", "../../etc/passwd"})
        EXPECT_EQ(loadFilePreview(fileName, root, 300), "(unable to read file)") << fileName;
}

// A large file without a line break (a minified bundle): its beginning shows at once
// instead of after the whole file was gathered until the time-out.
TEST(FilePreview, AFileWithoutLineBreaksShowsItsBeginningBoundedInBytes)
{
    const QString root = test::makeTempFolder("preview");
    // 64 MiB with no line break, so a limit that counts lines alone would not stop the reading.
    QByteArray bundle(64 * 1024 * 1024, 'x');
    bundle.replace(0, 6, "start:");
    writeFile(root + "/bundle.min.js", bundle);
    // Gathered whole, it would end at the time-out as "(unable to read file)".
    const QString preview = loadFilePreview("bundle.min.js", root, 300);
    // The content is plain ASCII, one byte to a character, so the length of the string can be
    // compared with a limit in bytes.
    EXPECT_EQ(preview.size(), filePreviewByteLimit(300));
    EXPECT_TRUE(preview.startsWith(u"start:xxx"));
    // An untracked file is shown by its content, so this works in a folder that is no repository.
    // Its byte limit is the one for 200 lines, not the 300 passed above.
    EXPECT_EQ(loadFileDiff("bundle.min.js", root, GitFileStatus::untracked).size(), filePreviewByteLimit(200));
}

TEST(FilePreview, DiffOfEachKindOfStatusEntry)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("tracked.txt", "one\n");
    repo.write("doomed.txt", "bye\n");
    repo.write("clean.txt", "same\n");
    repo.commitAll("start");
    // The edits come after the commit: tracked.txt differs in the work tree only, staged.txt in
    // the index, and fresh.txt and blank.txt are unknown to git.
    repo.write("tracked.txt", "one\ntwo\n");
    repo.write("staged.txt", "staged\n");
    repo.git({"add", "staged.txt"});
    repo.write("fresh.txt", "fresh\n");
    repo.write("blank.txt", "");

    EXPECT_TRUE(loadFileDiff("tracked.txt", repo.path(), GitFileStatus::modified).contains("\n+two\n"));
    EXPECT_TRUE(loadFileDiff("staged.txt", repo.path(), GitFileStatus::staged).contains("\n+staged\n"));
    // doomed.txt was committed and is not removed, so the answer comes from the status passed in
    // and not from a look at the disk.
    EXPECT_EQ(loadFileDiff("doomed.txt", repo.path(), GitFileStatus::deleted), "(file deleted)")
        << "even while the file is still there";
    EXPECT_EQ(loadFileDiff("fresh.txt", repo.path(), GitFileStatus::untracked), "fresh\n");
    EXPECT_EQ(loadFileDiff("blank.txt", repo.path(), GitFileStatus::untracked), "(empty file)");
    EXPECT_EQ(loadFileDiff("../../etc/passwd", repo.path(), GitFileStatus::untracked), "(unable to read file)");
    // The status claims a change that git does not find, as when a file was restored after the
    // status was read. The empty diff becomes a fixed text.
    EXPECT_EQ(loadFileDiff("clean.txt", repo.path(), GitFileStatus::modified), "(no diff available)");
}

TEST(FilePreview, StagedFilesOfARepositoryWithoutCommitsShowTheirDiff)
{
    // Nothing is committed, so HEAD names no commit yet and a diff against HEAD would fail. The
    // staged content has to be shown some other way.
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("first.txt", "hello\n");
    repo.git({"add", "first.txt"});
    EXPECT_TRUE(loadFileDiff("first.txt", repo.path(), GitFileStatus::staged).contains("\n+hello\n"));
}

TEST(FilePreview, StatusNamesWithSpacesAccentsAndRenamesReachGit)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("old name.txt", "kept\n");
    repo.write(QStringLiteral("caf\u00e9.txt"), "coffee\n");
    repo.write("with space.txt", "a\n");
    repo.commitAll("start");
    repo.git({"mv", "old name.txt", "new name.txt"});
    // The index holds the pure rename and the new line is in the work tree only. The expected
    // "+and more" shows that the diff reaches past the staged state.
    repo.write("new name.txt", "kept\nand more\n");
    repo.write(QStringLiteral("caf\u00e9.txt"), "coffee\ntea\n");
    repo.write("with space.txt", "a\nb\n");
    repo.write("untracked one.txt", "hi\n");

    const QList<GitStatusEntry> entries = loadGitStatus(repo.path());
    // The loop below indexes four entries, so a different count has to end the test here.
    ASSERT_EQ(entries.size(), 4);
    const QString expectedNames[] = {QStringLiteral("caf\u00e9.txt"), "old name.txt -> new name.txt", "with space.txt",
                                     "untracked one.txt"};
    const QString expectedLines[] = {"\n+tea\n", "\n+and more\n", "\n+b\n", "hi\n"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].fileName, expectedNames[i]) << "names read as they are";
        // The name goes back exactly as the status gave it, including "old name.txt -> new
        // name.txt", so loadFileDiff has to cope with the arrow form.
        const QString diff = loadFileDiff(entries[i].fileName, repo.path(), entries[i].status);
        EXPECT_TRUE(diff.contains(expectedLines[i])) << entries[i].fileName.toStdString() << ":\n" << diff.toStdString();
    }
}

} // namespace
} // namespace qm
