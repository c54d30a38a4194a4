/*
 * Checks which git root a folder belongs to, and when a worktree is filed under another project
 * than its own root. The first test builds real repositories and worktrees, some of them below
 * `.codex/worktrees` in the home folder, and compares root and project for folders inside and
 * outside them. The second replaces git with fake runners to count the calls and to force
 * failures.
 */
#include "probes/project_path_resolution.h"

#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

using ProjectPathResolution::canonicalProjectPath;
using ProjectPathResolution::loadGitRootInfo;

// A repository with one commit at `folder`/`name`; its path.
QString makeRepository(const QString &folder, const QString &name)
{
    // The commit is needed: `git worktree add --detach` checks out HEAD, which must point at
    // something.
    test::shellOk(QStringLiteral("git init -q '%1' && cd '%1' && echo hi > README && git add README && git commit -qm first")
                      .arg(name),
                  folder);
    return folder + u'/' + name;
}

TEST(ProjectPathResolution, ResolvesFoldersToTheirRepositoryAndProject)
{
    // Git reports paths with symbolic links resolved. The paths are compared as text, so a linked
    // home folder would otherwise make the expected ones differ.
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    const QString folder = test::makeTempFolder(QStringLiteral("projects"));
    const QString app = makeRepository(folder, QStringLiteral("app"));
    test::shellOk(QStringLiteral("mkdir -p src/deep"), app);

    // Worktrees of `app`: one made by Codex, one elsewhere, one in a look-alike folder.
    const QString codexWorktree = home + QStringLiteral("/.codex/worktrees/1a2b/app");
    const QString otherWorktree = folder + QStringLiteral("/app-feature");
    const QString lookAlike = home + QStringLiteral("/.codex/worktrees-old/app");
    // Each worktree gets a subfolder so that the lookup can start below the root and has to climb
    // to it.
    for (const QString &worktree : {codexWorktree, otherWorktree, lookAlike})
        test::shellOk(QStringLiteral("git worktree add -q --detach '") + worktree + QStringLiteral("' && mkdir -p '")
                          + worktree + QStringLiteral("/sub'"),
                      app);

    // A Codex worktree of a bare repository is filed under the folder that holds it.
    const QString bareParent = test::makeTempFolder(QStringLiteral("bare"));
    test::shellOk(QStringLiteral("git clone -q --bare '") + app + QStringLiteral("' shared.git"), bareParent);
    const QString bareWorktree = home + QStringLiteral("/.codex/worktrees/3c4d/shared");
    test::shellOk(QStringLiteral("git worktree add -q --detach '") + bareWorktree + u'\'', bareParent + QStringLiteral("/shared.git"));

    const QString outside = test::makeTempFolder(QStringLiteral("plain"));

    struct Case {
        QString path;
        GitRootInfo expected;
    };
    // The expected pair is the git root, then the project it is filed under. All three worktrees
    // belong to `app`, but only the one below `.codex/worktrees` gets `app` as its project; the
    // location decides, not the link to the main repository. A folder outside any repository and a
    // missing one both give an empty result.
    const Case cases[] = {
        {app + QStringLiteral("/src/deep"), {app, std::nullopt}},
        {app, {app, std::nullopt}},
        {codexWorktree + QStringLiteral("/sub"), {codexWorktree, app}},
        {otherWorktree + QStringLiteral("/sub"), {otherWorktree, std::nullopt}},
        {lookAlike + QStringLiteral("/sub"), {lookAlike, std::nullopt}},
        {bareWorktree, {bareWorktree, bareParent}},
        {outside, {}},
        {folder + QStringLiteral("/missing"), {}},
    };
    for (const Case &c : cases) {
        const GitRootInfo info = loadGitRootInfo(c.path);
        EXPECT_EQ(info, c.expected) << c.path.toStdString() << " gave " << info.gitRootPath.value_or("-").toStdString()
                                    << " / " << info.canonicalProjectPath.value_or("-").toStdString();
    }
    // The project path is the main checkout where one was found, and otherwise the git root
    // itself.
    EXPECT_EQ(loadGitRootInfo(codexWorktree).projectPath(), app);
    EXPECT_EQ(loadGitRootInfo(otherWorktree).projectPath(), otherWorktree);
}

TEST(ProjectPathResolution, OnlyCodexWorktreesAskGitForTheirMainCheckout)
{
    int gitRuns = 0;
    // The fake answers with the common git folder, and the expected project is the folder that
    // holds it: "/src/main/.git" gives "/src/main".
    const CommandRunner git = [&](const QStringList &arguments, double) {
        ++gitRuns;
        EXPECT_TRUE(arguments.contains(QStringLiteral("--git-common-dir")));
        return CommandResult{0, QStringLiteral("/src/main/.git\n"), QString()};
    };
    const QString home = QDir::homePath();
    // The worktrees folder itself, a sibling whose name only begins the same way, and a path
    // elsewhere are turned down. The count of zero shows that the path alone settles this, before
    // git is asked.
    EXPECT_EQ(canonicalProjectPath(home + QStringLiteral("/.codex/worktrees"), git), std::nullopt);
    EXPECT_EQ(canonicalProjectPath(home + QStringLiteral("/.codex/worktrees-old/x"), git), std::nullopt);
    EXPECT_EQ(canonicalProjectPath(QStringLiteral("/src/main"), git), std::nullopt);
    EXPECT_EQ(gitRuns, 0);
    // A path with "..", one with a trailing slash and one starting with "~" still count as lying
    // below the worktrees folder.
    EXPECT_EQ(canonicalProjectPath(home + QStringLiteral("/.codex/worktrees/x/../y/app/"), git), QStringLiteral("/src/main"));
    EXPECT_EQ(canonicalProjectPath(QStringLiteral("~/.codex/worktrees/y/app"), git), QStringLiteral("/src/main"));

    // Git failing with an exit code and git succeeding with nothing but white space must both end
    // without a project, not with an empty path.
    const CommandRunner failing = [](const QStringList &, double) { return CommandResult{128, QString(), "fatal"}; };
    const CommandRunner blank = [](const QStringList &, double) { return CommandResult{0, QStringLiteral(" \n"), QString()}; };
    EXPECT_EQ(canonicalProjectPath(home + QStringLiteral("/.codex/worktrees/y/app"), failing), std::nullopt);
    EXPECT_EQ(canonicalProjectPath(home + QStringLiteral("/.codex/worktrees/y/app"), blank), std::nullopt);
    EXPECT_EQ(loadGitRootInfo(QStringLiteral("/src/main"), blank), GitRootInfo{});
}

} // namespace
} // namespace qm
