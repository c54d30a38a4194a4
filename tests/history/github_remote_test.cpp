#include "history/github_remote.h"
#include "support/git_test_repository.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct Expected {
    QString owner;
    QString repository;
};

TEST(GitHubRemote, RecognisesGitHubAddressesInTheirUsualForms)
{
    struct Case {
        QString address;
        std::optional<Expected> expected;
    };
    const Case cases[] = {
        {"https://github.com/acme/widget.git", Expected{"acme", "widget"}},
        {"  https://github.com/acme/widget/  ", Expected{"acme", "widget"}},
        {"git@GitHub.COM:Acme/Widget.git", Expected{"Acme", "Widget"}},
        // The scp-like reading runs first, so the port becomes a leading component.
        {"ssh://git@github.com:22/acme/widget.git", Expected{"acme", "widget"}},
        {"ssh://github.com:2222/acme/widget", Expected{"acme", "widget"}},
        {"git://github.com/acme/widget", Expected{"acme", "widget"}},
        {"http://me:secret@GITHUB.com/acme/widget.git", Expected{"acme", "widget"}},
        {"https://github.com/enterprise/team/acme/widget", Expected{"acme", "widget"}},
        {"https://github.com/acme/widget.GIT", Expected{"acme", "widget.GIT"}},
        {"https://github.com/acme/widget.git/", Expected{"acme", "widget"}},
        {"https://github.com/acme", std::nullopt},
        {"https://github.com/acme/.git", std::nullopt},
        {"github.com:acme/widget.git", std::nullopt},
        {"https://gitlab.com/acme/widget.git", std::nullopt},
        {"https://github.example.com/acme/widget", std::nullopt},
        {"https://api.github.com/acme/widget", std::nullopt},
        {"git@gitlab.com:acme/widget.git", std::nullopt},
        {"/srv/git/widget.git", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<GitHubRemoteLocation> location = parseGitHubRemoteLocation(c.address);
        ASSERT_EQ(location.has_value(), c.expected.has_value()) << c.address.toStdString();
        if (!location)
            continue;
        EXPECT_EQ(*location, (GitHubRemoteLocation{"github.com", c.expected->owner, c.expected->repository,
                                                   "https://github.com/" + c.expected->owner + u'/' + c.expected->repository}))
            << c.address.toStdString();
    }
}

TEST(GitHubRemote, ParsesRemoteListKeepingFirstAddressesAndSkippingOddLines)
{
    const QString output = QStringLiteral("origin\thttps://github.com/acme/widget.git (fetch)\n"
                                          "origin\thttps://github.com/acme/other.git (fetch)\n"
                                          "origin\tgit@github.com:acme/widget.git (push)\n"
                                          "mirror\t/srv/mirror.git (mirror)\n"
                                          "lonely(fetch)\n"
                                          "upstream\thttps://example.org/up.git (push)\n"
                                          "broken\thttps://x (fetch\n"
                                          "\n");
    EXPECT_EQ(parseGitRemoteDescriptors(output),
              (QList<GitRemoteDescriptor>{
                  {"origin", "https://github.com/acme/widget.git", "git@github.com:acme/widget.git"},
                  {"upstream", std::nullopt, "https://example.org/up.git"},
              }));
}

TEST(GitHubRemote, PrefersTheTrackedRemoteThenOriginThenListOrderFetchBeforePush)
{
    const GitRemoteDescriptor fork{"fork", "https://github.com/me/widget.git", std::nullopt};
    const GitRemoteDescriptor origin{"origin", "https://github.com/acme/widget.git", std::nullopt};
    const GitRemoteDescriptor elsewhere{"elsewhere", "https://gitlab.com/acme/widget.git", "git@github.com:acme/pushed.git"};
    const GitRemoteDescriptor local{"local", "/srv/widget.git", "/srv/widget.git"};
    struct Case {
        QList<GitRemoteDescriptor> descriptors;
        std::optional<QString> preferred;
        std::optional<QString> chosenName;
        QString matchedURL;
    };
    const Case cases[] = {
        {{fork, origin}, "fork", "fork", "https://github.com/me/widget.git"},
        {{fork, origin}, std::nullopt, "origin", "https://github.com/acme/widget.git"},
        {{fork, origin}, "", "origin", "https://github.com/acme/widget.git"},
        {{fork, origin}, "gone", "origin", "https://github.com/acme/widget.git"},
        {{local, fork}, std::nullopt, "fork", "https://github.com/me/widget.git"},
        {{local, elsewhere}, "local", "elsewhere", "git@github.com:acme/pushed.git"},
        {{local}, std::nullopt, std::nullopt, QString()},
        {{}, "origin", std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        const std::optional<GitHubRemoteContext> context = selectGitHubRemote(c.descriptors, c.preferred);
        ASSERT_EQ(context.has_value(), c.chosenName.has_value()) << c.preferred.value_or("<none>").toStdString();
        if (!context)
            continue;
        EXPECT_EQ(context->remoteName, c.chosenName);
        EXPECT_EQ(context->matchedURL, c.matchedURL);
    }

    const std::optional<GitHubRemoteContext> viaPush = selectGitHubRemote({elsewhere}, std::nullopt);
    ASSERT_TRUE(viaPush);
    EXPECT_EQ(*viaPush, (GitHubRemoteContext{"elsewhere", "https://gitlab.com/acme/widget.git",
                                             "git@github.com:acme/pushed.git", "git@github.com:acme/pushed.git",
                                             "github.com", "acme", "pushed", "https://github.com/acme/pushed"}));
}

// Tokens pasted into remote addresses must not travel on to the store, views and API.
TEST(GitHubRemote, CredentialsNeverReachTheRecord)
{
    struct Case {
        QString address;
        QString cleaned;
    };
    const Case cases[] = {
        {"https://me:ghp_secret@github.com/acme/widget.git", "https://github.com/acme/widget.git"},
        {"https://ghp_token@github.com/acme/widget.git", "https://github.com/acme/widget.git"},
        {"https://me:p@ss@github.com:443/acme/widget", "https://github.com:443/acme/widget"},
        {"ssh://git@github.com/acme/widget.git", "ssh://github.com/acme/widget.git"},
        {"https://github.com/acme/widget@v2", "https://github.com/acme/widget@v2"},
        {"git@github.com:acme/widget.git", "git@github.com:acme/widget.git"},
        {"me:secret@github.com:acme/widget.git", "github.com:acme/widget.git"},
        {"/srv/widget.git", "/srv/widget.git"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(remoteAddressWithoutCredentials(c.address), c.cleaned) << c.address.toStdString();

    const std::optional<GitHubRemoteContext> context = selectGitHubRemote(
        {{"origin", "https://me:ghp_secret@github.com/acme/widget.git", "https://ghp_token@github.com/acme/widget.git"}},
        std::nullopt);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->fetchURL, "https://github.com/acme/widget.git");
    EXPECT_EQ(context->pushURL, "https://github.com/acme/widget.git");
    EXPECT_EQ(context->matchedURL, "https://github.com/acme/widget.git");
    EXPECT_EQ(context->webURL, "https://github.com/acme/widget");
}

TEST(GitHubRemote, LoadsTheRemoteTheCheckedOutBranchTracks)
{
    const test::GitTestRepository repo = test::GitTestRepository::create();
    repo.commitAll(QStringLiteral("first"));
    repo.git({"remote", "add", "origin", "https://github.com/acme/widget.git"});
    repo.git({"remote", "add", "upstream", "git@github.com:upstream-org/widget.git"});
    repo.git({"config", "branch.main.remote", "upstream"});

    QStringList runs;
    const CommandRunner recording = [&runs](const QStringList &arguments, double timeout) {
        runs << arguments.mid(3).join(u' ');
        EXPECT_EQ(timeout, 2.5);
        return runCommand(arguments, timeout);
    };
    const std::optional<GitHubRemoteContext> context = loadGitHubRemote(repo.path(), recording);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->remoteName, "upstream");
    EXPECT_EQ(context->webURL, "https://github.com/upstream-org/widget");
    EXPECT_EQ(runs, (QStringList{"-C " + repo.path() + " remote -v", "-C " + repo.path() + " branch --show-current",
                                 "-C " + repo.path() + " config --get branch.main.remote"}));

    // A detached head tracks nothing, so "origin" wins again.
    repo.git({"checkout", "-q", "--detach"});
    EXPECT_EQ(loadGitHubRemote(repo.path(), runCommand)->remoteName, "origin");

    // Without remotes the lookup stops after listing them.
    const test::GitTestRepository bare = test::GitTestRepository::create();
    runs.clear();
    EXPECT_FALSE(loadGitHubRemote(bare.path(), recording));
    EXPECT_EQ(runs, QStringList{"-C " + bare.path() + " remote -v"});
}

} // namespace
} // namespace qm
