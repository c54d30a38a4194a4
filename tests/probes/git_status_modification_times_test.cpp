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
#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::GitTestRepository;

// Sets a file's or a folder's modification time.
void setModified(const QString &path, qint64 secondsSince1970, long nanoseconds = 0)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(secondsSince1970), nanoseconds}};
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

// The git refresh hands over new line counts only when this fingerprint or the status
// moved: a file that is listed already keeps its status line while it is edited.
TEST(GitStatusModificationTimes, TheFingerprintMovesWithEachChangeOfAListedFilesTimeOrSize)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.commitFile("app.py", "1\n", "start");
    repo.write("app.py", "2\n");
    const QString file = repo.filePath("app.py");
    setModified(file, 1700000100);
    const QList<GitStatusEntry> listed = loadGitStatus(repo.path());
    ASSERT_EQ(listed.size(), 1);
    const Date now = Date::fromSecondsSince1970(1800000000);
    const auto fingerprint = [&] {
        QList<GitStatusEntry> entries = listed;
        return readGitStatusModificationTimes(entries, repo.path(), now);
    };

    // Each step changes what one stat of the file says and nothing else.
    struct Step {
        const char *name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a line appended, the time put back", [&] { repo.write("app.py", "2\n3\n"); setModified(file, 1700000100); }},
        {"the same size, a later second", [&] { setModified(file, 1700000101); }},
        {"the same second, a later nanosecond", [&] { setModified(file, 1700000101, 500); }},
        {"dated in the future, shown as now", [&] { setModified(file, 1900000000); }},
        {"later in the future, still shown as now", [&] { setModified(file, 1900000001); }},
        {"gone", [&] { repo.remove("app.py"); }},
    };
    size_t before = fingerprint();
    EXPECT_EQ(fingerprint(), before) << "read again unchanged";
    for (const Step &step : steps) {
        step.change();
        const size_t after = fingerprint();
        EXPECT_NE(after, before) << step.name;
        EXPECT_EQ(fingerprint(), after) << step.name << ", read again";
        before = after;
    }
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
