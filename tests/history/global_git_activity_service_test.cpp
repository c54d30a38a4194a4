#include "history/global_git_activity_service.h"

#include "support/git_test_repository.h"
#include "support/recording_git.h"
#include "support/scoped_time_zone.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace qm {
namespace {

using test::GitTestRepository;
using test::RecordingGit;

Date at(const char *iso)
{
    return *Date::fromIso8601(QString::fromLatin1(iso));
}

// All fixture commits fall on 1 March 2024 (UTC) unless a test says otherwise.
const GlobalGitActivityDateRange march1{at("2024-03-01T00:00:00Z"), at("2024-03-02T00:00:00Z")};
const Date morning = at("2024-03-01T09:00:00Z");
const Date evening = at("2024-03-01T20:00:00Z");

// Writes the files and commits everything with author and committer time `when`;
// without files the commit is empty.
void commit(const GitTestRepository &repo, Date when, const QString &subject,
            const QList<QPair<QString, QByteArray>> &files = {})
{
    for (const auto &[relativePath, content] : files)
        repo.write(relativePath, content);
    repo.commitAll(subject, test::GitTestAuthor(), QStringLiteral("@%1 +0000").arg(qint64(when.secondsSince1970())));
}

QStringList runsMatching(const QStringList &runs, const QString &needle)
{
    QStringList matching;
    for (const QString &run : runs) {
        if (run.contains(needle))
            matching << run;
    }
    return matching;
}

TEST(GlobalGitActivityService, RunsEachQueryWithItsCommandLineAndTimeOut)
{
    GitTestRepository repo = GitTestRepository::create();
    commit(repo, morning, "first");
    repo.git({"remote", "add", "origin", "https://github.com/acme/widget.git"});
    repo.git({"config", "branch.main.remote", "origin"});
    RecordingGit git;

    GlobalGitActivityService service;
    const GlobalGitActivitySnapshot snapshot = service.snapshot({repo.path()}, march1, evening, false);
    ASSERT_EQ(snapshot.projects.size(), 1);
    EXPECT_EQ(snapshot.projects[0].githubRepo, "acme/widget");
    EXPECT_EQ(snapshot.projects[0].githubURL, "https://github.com/acme/widget");

    const QString prefix = "-c core.fsmonitor=false -C " + repo.path() + u' ';
    const QString range = QStringLiteral("--since=2024-03-01T00:00:00Z --until=2024-03-02T00:00:00Z --branches");
    QStringList expected{
        prefix + "rev-parse --show-toplevel",
        prefix + "log --date=unix --pretty=format:%H%x1f%ct%x1f%s -n 24 " + range,
        prefix + "rev-list --count " + range,
        prefix + "log --pretty=format:%ct -n 1000 " + range,
        prefix + "log --numstat --format=tformat: " + range,
        prefix + "status --porcelain=2 --branch",
        prefix + "remote -v",
        prefix + "branch --show-current",
        prefix + "config --get branch.main.remote",
    };
    // The runs of one refresh go in parallel, so their order is not fixed.
    QStringList runs = git.takeRuns();
    runs.sort();
    expected.sort();
    EXPECT_EQ(runs, expected);

    // An open range passes only its start.
    service.snapshot({repo.path()}, GlobalGitActivityDateRange{march1.since, std::nullopt}, evening, false);
    const QStringList counts = runsMatching(git.takeRuns(), "rev-list");
    EXPECT_EQ(counts, QStringList{prefix + "rev-list --count --since=2024-03-01T00:00:00Z --branches"});
}

TEST(GlobalGitActivityService, PathsInsideOneRepositoryGiveOneProjectAtItsTopFolder)
{
    GitTestRepository repo = GitTestRepository::createAt(test::testHome() + QStringLiteral("/code/widget"));
    commit(repo, morning, "first", {{"src/main.c", "int main;\n"}, {"docs/readme.md", "hi\n"}});
    const QString home = QFileInfo(test::testHome()).canonicalFilePath();
    ASSERT_EQ(repo.path(), home + QStringLiteral("/code/widget"));
    RecordingGit git;

    GlobalGitActivityService service;
    const GlobalGitActivitySnapshot snapshot = service.snapshot(
        {repo.path() + "/src", repo.path() + "/docs/", "~/code/widget/src", repo.path() + "/src/../src/."}, march1, evening,
        false);
    ASSERT_EQ(snapshot.projects.size(), 1);
    const GlobalGitProjectActivity &project = snapshot.projects[0];
    EXPECT_EQ(project.projectPath, repo.path());
    EXPECT_EQ(project.repoPath, repo.path());
    EXPECT_EQ(project.repoRootPath, repo.path());
    EXPECT_EQ(project.repoName, QStringLiteral("widget"));
    EXPECT_EQ(project.commitsToday, 1);

    // Each distinct folder is asked once, and the root itself once more.
    QStringList rootQueries = runsMatching(git.takeRuns(), "rev-parse");
    rootQueries.sort();
    const QString prefix = QStringLiteral("-c core.fsmonitor=false -C ");
    EXPECT_EQ(rootQueries, (QStringList{prefix + repo.path() + " rev-parse --show-toplevel",
                                        prefix + repo.path() + "/docs rev-parse --show-toplevel",
                                        prefix + repo.path() + "/src rev-parse --show-toplevel"}));
}

TEST(GlobalGitActivityService, CachesActivityFor45SecondsPerRangeAndDropsExpiredEntries)
{
    GitTestRepository repo = GitTestRepository::create();
    commit(repo, morning, "first");
    RecordingGit git;
    GlobalGitActivityService service;
    const GlobalGitActivityDateRange open{march1.since, std::nullopt};

    const GlobalGitActivitySnapshot first = service.snapshot({repo.path()}, march1, evening, false);
    EXPECT_EQ(git.takeRuns().size(), 7);

    const GlobalGitActivitySnapshot repeated = service.snapshot({repo.path()}, march1, evening.addingSeconds(44), false);
    EXPECT_EQ(git.takeRuns(), QStringList());
    EXPECT_EQ(repeated.projects, first.projects);
    EXPECT_EQ(repeated.recentCommits, first.recentCommits);
    EXPECT_EQ(repeated.generatedAt, evening.addingSeconds(44));

    // Forced: the path is resolved again and every query reruns.
    service.snapshot({repo.path()}, march1, evening.addingSeconds(44), true);
    EXPECT_EQ(git.takeRuns().size(), 7);

    // Another range is another cache entry; the root is still known.
    service.snapshot({repo.path()}, open, evening.addingSeconds(50), false);
    const QStringList openRuns = git.takeRuns();
    EXPECT_EQ(openRuns.size(), 6);
    EXPECT_TRUE(runsMatching(openRuns, "rev-parse").isEmpty());
    EXPECT_EQ(service.activityCacheCount(), 2);

    // The forced entry (stored at +44) has expired at +90; the open-range one lives
    // until +95 and is dropped only by a later store.
    service.snapshot({repo.path()}, march1, evening.addingSeconds(90), false);
    EXPECT_EQ(git.takeRuns().size(), 6);
    EXPECT_EQ(service.activityCacheCount(), 2);
    service.snapshot({repo.path()}, march1, evening.addingSeconds(140), false);
    EXPECT_EQ(git.takeRuns().size(), 6);
    EXPECT_EQ(service.activityCacheCount(), 1);
}

TEST(GlobalGitActivityService, RemembersForTenSecondsThatAPathIsInNoRepository)
{
    const QString plain = test::makeTempFolder(QStringLiteral("plain"));
    const QString other = test::makeTempFolder(QStringLiteral("other"));
    RecordingGit git;
    GlobalGitActivityService service;

    const GlobalGitActivitySnapshot snapshot = service.snapshot({plain}, march1, evening, false);
    EXPECT_EQ(snapshot, (GlobalGitActivitySnapshot{evening, {}, {}}));
    EXPECT_EQ(git.takeRuns().size(), 1);

    service.snapshot({plain}, march1, evening.addingSeconds(9.5), false);
    EXPECT_EQ(git.takeRuns(), QStringList());
    service.snapshot({plain}, march1, evening.addingSeconds(10), false);
    EXPECT_EQ(git.takeRuns().size(), 1);

    // A folder that is gone is in no repository either, and asks git nothing.
    const QString gone = plain + QStringLiteral("/gone");
    EXPECT_EQ(service.snapshot({gone}, march1, evening, false), (GlobalGitActivitySnapshot{evening, {}, {}}));
    EXPECT_EQ(git.takeRuns(), QStringList());

    // Expired answers do not pile up.
    service.snapshot({other}, march1, evening.addingSeconds(25), false);
    EXPECT_EQ(service.repoRootCacheCount(), 1);

    EXPECT_EQ(service.snapshot({}, std::nullopt, evening, false), (GlobalGitActivitySnapshot{evening, {}, {}}));
}

TEST(GlobalGitActivityService, OrdersProjectsByCommitsThenDirtyFilesThenName)
{
    struct ProjectCase {
        QString name;
        int commits;
        int dirtyFiles;
    };
    const ProjectCase projects[] = {{"app10", 1, 0}, {"alpha", 5, 0}, {"gamma", 2, 0}, {"app2", 1, 0}, {"beta", 5, 3}};
    const QString parent = test::makeTempFolder(QStringLiteral("projects"));
    QStringList paths;
    for (const ProjectCase &project : projects) {
        GitTestRepository repo = GitTestRepository::createAt(parent + u'/' + project.name);
        // Before the range: not counted.
        commit(repo, at("2024-02-29T23:59:59Z"), "yesterday", {{"base.txt", "0\n"}});
        for (int i = 0; i < project.commits; ++i)
            commit(repo, morning.addingSeconds(60 * i), "work", {{"work.txt", QByteArray::number(i) + "\n"}});
        for (int i = 0; i < project.dirtyFiles; ++i)
            test::writeFile(repo.path() + QStringLiteral("/scratch%1.txt").arg(i), "x");
        paths << repo.path();
    }

    GlobalGitActivityService service;
    const GlobalGitActivitySnapshot snapshot = service.snapshot(paths, march1, evening, false);
    QStringList order;
    for (const GlobalGitProjectActivity &project : snapshot.projects)
        order << QStringLiteral("%1 %2/%3").arg(project.repoName).arg(project.commitsToday).arg(project.dirtyFileCount);
    EXPECT_EQ(order, (QStringList{"beta 5/3", "alpha 5/0", "gamma 2/0", "app2 1/0", "app10 1/0"}));
}

TEST(GlobalGitActivityService, KeepsTheNewest24CommitsAcrossRepositories)
{
    QList<GitTestRepository> repos;
    QStringList paths;
    for (int r = 0; r < 3; ++r) {
        repos.append(GitTestRepository::create());
        paths << repos.last().path();
    }
    // Thirty commits, interleaved: commit i goes to repository i % 3 at morning + i minutes.
    for (int i = 0; i < 30; ++i)
        commit(repos[i % 3], morning.addingSeconds(60 * i), QStringLiteral("commit %1").arg(i));

    GlobalGitActivityService service;
    const GlobalGitActivitySnapshot snapshot = service.snapshot(paths, march1, evening, false);
    ASSERT_EQ(snapshot.recentCommits.size(), 24);
    for (int k = 0; k < 24; ++k) {
        const int i = 29 - k;
        EXPECT_EQ(snapshot.recentCommits[k].subject, QStringLiteral("commit %1").arg(i));
        EXPECT_EQ(snapshot.recentCommits[k].repoPath, paths[i % 3]);
        EXPECT_EQ(snapshot.recentCommits[k].authoredAt, morning.addingSeconds(60 * i));
    }
    for (const GlobalGitProjectActivity &project : snapshot.projects) {
        EXPECT_EQ(project.commitsToday, 10);
        EXPECT_EQ(project.commitTimestamps.size(), 10);
        EXPECT_EQ(project.latestCommitAt, project.commitTimestamps.first());
    }
}

TEST(GlobalGitActivityService, CountsLinesWithoutNoiseOrBinaryFilesAndReadsTheWorkingTree)
{
    GitTestRepository repo = GitTestRepository::create();
    commit(repo, at("2024-02-28T12:00:00Z"), "before", {{"src/main.c", "a\nb\nc\n"}, {"notes.txt", "keep\n"}});
    commit(repo, morning, "rewrite",
                {{"src/main.c", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n"},
                 {"deep/.DS_Store", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n"},
                 {"deep/._main.c", "x\ny\n"},
                 {".Trashes/old.txt", "gone\n"},
                 {"logo.bin", QByteArray("\x00\x01\x02\xff", 4)}});
    commit(repo, morning.addingSeconds(60), "more", {{"src/main.c", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n"}});
    test::writeFile(repo.path() + "/notes.txt", "changed\n");
    test::writeFile(repo.path() + "/untracked.txt", "new\n");

    GlobalGitActivityService service;
    const GlobalGitActivitySnapshot snapshot = service.snapshot({repo.path()}, march1, evening, false);
    ASSERT_EQ(snapshot.projects.size(), 1);
    const GlobalGitProjectActivity &project = snapshot.projects[0];
    EXPECT_EQ(project.linesAdded, 13);
    EXPECT_EQ(project.linesRemoved, 3);
    EXPECT_EQ(project.commitsToday, 2);
    EXPECT_EQ(project.branchName, "main");
    EXPECT_EQ(project.dirtyFileCount, 2);
    EXPECT_EQ(project.latestCommitAt, morning.addingSeconds(60));
    EXPECT_FALSE(project.githubRemote);
    EXPECT_FALSE(project.githubRepo);

    // Detached: no branch, the same dirty count.
    repo.git({"checkout", "-q", "--detach"});
    const GlobalGitProjectActivity detached =
        service.snapshot({repo.path()}, march1, evening, true).projects.value(0);
    EXPECT_EQ(detached.branchName, std::nullopt);
    EXPECT_EQ(detached.dirtyFileCount, 2);
}

// A week of --numstat easily outgrows a pipe; unread, git would block until the
// time-out and the repository would read as idle.
TEST(GlobalGitActivityService, ReadsOutputLargerThanAPipeWhole)
{
    GitTestRepository repo = GitTestRepository::create();
    // 300 files with 250-character paths: about 77 KB of --numstat, above the 64 KiB
    // of a Linux pipe, while git itself stays quick.
    const QString folder = "many/" + QString(120, u'a') + u'/' + QString(120, u'b');
    test::shellOk(QStringLiteral("mkdir -p '%1' && i=0; while [ $i -lt 300 ]; do echo x > '%1'/$i.txt; "
                                 "i=$((i+1)); done")
                      .arg(folder),
                  repo.path());
    commit(repo, morning, "many files");

    GlobalGitActivityService service;
    const GlobalGitProjectActivity project = service.snapshot({repo.path()}, march1, evening, false).projects.value(0);
    EXPECT_EQ(project.linesAdded, 300);
    EXPECT_EQ(project.commitsToday, 1);
}

TEST(GlobalGitActivityService, DecodesInvalidUtf8LossilyInsteadOfDroppingEverything)
{
    GitTestRepository repo = GitTestRepository::create();
    commit(repo, morning, "plain");
    // `git commit` repairs such a message, so the commit object is written directly.
    test::shellOk(QStringLiteral("tree=$(git write-tree) && parent=$(git rev-parse HEAD) && "
                                 "commit=$(printf 'tree %s\\nparent %s\\nauthor A <a@example.com> %s +0000\\n"
                                 "committer A <a@example.com> %s +0000\\n\\ncaf\\351 latin-1\\n' "
                                 "$tree $parent %1 %1 | git hash-object -t commit -w --stdin) && "
                                 "git update-ref refs/heads/main $commit")
                      .arg(qint64(morning.secondsSince1970()) + 60),
                  repo.path());

    GlobalGitActivityService service;
    const GlobalGitActivitySnapshot snapshot = service.snapshot({repo.path()}, march1, evening, false);
    ASSERT_EQ(snapshot.recentCommits.size(), 2);
    EXPECT_EQ(snapshot.recentCommits[0].subject, QStringLiteral("caf\ufffd latin-1"));
    EXPECT_EQ(snapshot.recentCommits[1].subject, QStringLiteral("plain"));
}

TEST(GlobalGitActivityService, ASlowGitRunIsStoppedAndOnlyItsQueryComesBackEmpty)
{
    GitTestRepository repo = GitTestRepository::create();
    commit(repo, morning, "first");
    const QString pidFile = test::makeTempFolder(QStringLiteral("slow")) + QStringLiteral("/pid");
    RecordingGit git(QStringLiteral("case \"$*\" in *rev-list*) echo $$ > '%1'; exec sleep 30;; esac").arg(pidFile));

    GlobalGitActivityService service;
    QElapsedTimer timer;
    timer.start();
    const GlobalGitActivitySnapshot snapshot = service.snapshot({repo.path()}, march1, evening, false);
    EXPECT_LT(timer.elapsed(), 15000);
    ASSERT_EQ(snapshot.projects.size(), 1);
    EXPECT_EQ(snapshot.projects[0].commitsToday, 0);
    EXPECT_EQ(snapshot.projects[0].commitTimestamps.size(), 1);
    EXPECT_EQ(snapshot.recentCommits.size(), 1);

    // Terminated and reaped, not left behind.
    const pid_t pid = pid_t(test::readFile(pidFile).trimmed().toInt());
    ASSERT_GT(pid, 0);
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(GlobalGitActivityService, NoRangeMeansTheLocalDayOfNow)
{
    const test::ScopedTimeZone zone("America/New_York");
    const Date now = at("2024-03-01T03:30:00Z"); // 22:30 on 29 February in New York
    const GlobalGitActivityDateRange today = GlobalGitActivityDateRange::today(now);
    EXPECT_EQ(today, (GlobalGitActivityDateRange{at("2024-02-29T05:00:00Z"), at("2024-03-01T05:00:00Z")}));

    GitTestRepository repo = GitTestRepository::create();
    commit(repo, at("2024-02-29T12:00:00Z"), "in the day");
    commit(repo, at("2024-03-01T06:00:00Z"), "the next day");
    RecordingGit git;
    GlobalGitActivityService service;
    const GlobalGitActivitySnapshot snapshot = service.snapshot({repo.path()}, std::nullopt, now, false);
    EXPECT_EQ(snapshot.projects.value(0).commitsToday, 1);
    EXPECT_EQ(runsMatching(git.takeRuns(), "rev-list").value(0).section(u' ', 6),
              "--since=2024-02-29T05:00:00Z --until=2024-03-01T05:00:00Z --branches");
}

} // namespace
} // namespace qm
