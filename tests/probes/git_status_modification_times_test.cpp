// The file times read beside the git status: what the history shows as the time of a
// file change.

#include "probes/git_status.h"
#include "probes/git_status_modification_times.h"
#include "support/git_test_repository.h"
#include "support/probe_record_printers.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::GitTestRepository;

// Sets a file's or a folder's modification time.
void setModified(const QString &path, qint64 secondsSince1970)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(secondsSince1970), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// The status names paths from the top; the project may be a folder below it.
TEST(GitStatusModificationTimes, EachChangedFileGetsItsOwnTimeReadFromTheTop)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("pkg/app.py", "1\n");
    repo.write("gone.txt", "1\n");
    repo.write("old name.txt", "1\n");
    repo.commitAll("start");
    repo.write("pkg/app.py", "2\n");
    repo.remove("gone.txt");
    repo.git({"mv", "old name.txt", "new name.txt"});
    repo.write("fresh/notes.txt", "new\n");
    repo.write("x -> y.txt", "new\n");
    repo.write("later.txt", "new\n");
    setModified(repo.filePath("pkg/app.py"), 1700000100);
    setModified(repo.filePath("new name.txt"), 1700000200);
    setModified(repo.filePath("fresh"), 1700000300);
    setModified(repo.filePath("x -> y.txt"), 1700000400);
    setModified(repo.filePath("later.txt"), 1900000000);

    QList<GitStatusEntry> entries = loadGitStatus(repo.path());
    const Date now = Date::fromSecondsSince1970(1800000000);
    readGitStatusModificationTimes(entries, repo.filePath("pkg"), now);
    QHash<QString, std::optional<Date>> times;
    for (const GitStatusEntry &entry : entries)
        times.insert(entry.fileName, entry.modifiedAt);
    const std::pair<const char *, std::optional<Date>> expected[] = {
        {"pkg/app.py", Date::fromSecondsSince1970(1700000100)},
        {"gone.txt", std::nullopt}, // nothing left to ask
        {"old name.txt -> new name.txt", Date::fromSecondsSince1970(1700000200)},
        {"fresh/", Date::fromSecondsSince1970(1700000300)},
        {"\"x -> y.txt\"", Date::fromSecondsSince1970(1700000400)},
        {"later.txt", now}, // dated after the moment of reading
    };
    ASSERT_EQ(entries.size(), qsizetype(std::size(expected)));
    for (const auto &[name, time] : expected) {
        ASSERT_TRUE(times.contains(QString::fromUtf8(name))) << name;
        EXPECT_EQ(times.value(QString::fromUtf8(name)), time) << name;
    }

    // Outside a work tree nothing is read, and an earlier time does not linger.
    const QString elsewhere = test::makeTempFolder(QStringLiteral("plain"));
    EXPECT_EQ(gitWorkTreeTop(elsewhere), std::nullopt);
    readGitStatusModificationTimes(entries, elsewhere, now);
    for (const GitStatusEntry &entry : entries)
        EXPECT_FALSE(entry.modifiedAt) << entry.fileName.toStdString();
}

// A linked worktree has a ".git" file, not a folder.
TEST(GitStatusModificationTimes, TheTopOfALinkedWorktree)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.commitFile("a.txt", "1\n", "start");
    const QString linked = QDir::cleanPath(repo.path() + QStringLiteral("/../linked-") + QDir(repo.path()).dirName());
    const GitTestRepository worktree = repo.addWorktree(linked, QStringLiteral("side"));
    worktree.write("deep/er/b.txt", "1\n");
    EXPECT_EQ(gitWorkTreeTop(worktree.filePath("deep/er")), worktree.path());
    EXPECT_EQ(gitWorkTreeTop(repo.path()), repo.path());
}

} // namespace
} // namespace qm
