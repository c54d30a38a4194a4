// Every route of the compiler API with real content: a private tmux server whose pane
// runs "claude" in a git repository made here, a Claude Code transcript for that
// folder in the temporary HOME, a store filled through its update operations from the
// real probes, and requests over TCP to the real listener.

#include "agents/agent_input_discovery.h"
#include "agents/agent_snapshot_assembly.h"
#include "api/compiler_api_store_responder.h"
#include "api/compiler_session_inventory_builder.h"
#include "base/quillmarsh_storage_paths.h"
#include "models/compiler_api_index_models.h"
#include "models/json_coding.h"
#include "probes/git_status.h"
#include "probes/project_path_resolution.h"
#include "store/sidebar_store_state.h"
#include "tmux/tmux_pane_check.h"

#include "api_test_client.h"
#include "support/event_loop_wait.h"
#include "support/git_test_repository.h"
#include "support/store_test_support.h"
#include "support/test_environment.h"
#include "support/tmux_test_server.h"
#include "support/wait_until.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Used both by the service's token callback and by the header in request(), so the two cannot
// drift apart.
const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Accepts whole seconds in UTC only; a fraction or a numeric offset fails.
bool isIsoDate(const QJsonValue &value)
{
    static const QRegularExpression iso(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"));
    return value.isString() && iso.match(value.toString()).hasMatch();
}

// Without a key the elements themselves are read, otherwise that member of each object. A missing
// or non-text value becomes an empty string and is not skipped, so positions still line up with
// the array.
QStringList stringsOf(const QJsonArray &array, QStringView key = {})
{
    QStringList values;
    for (const QJsonValue &value : array)
        values.append(key.isEmpty() ? value.toString() : value.toObject().value(key).toString());
    return values;
}

// A repository with a commit on a feature branch, one changed and one new file, a pane
// running "claude" in it beside a shell pane, and an agent transcript for the folder.
class CompilerAPIContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The commit comes first so that README.md is tracked. Its later change then shows as "M"
        // and importer.py as "?", which gives two dirty files but one diff statistic.
        repo.commitFile(QStringLiteral("README.md"), "# Shop\n", QStringLiteral("Initial commit"));
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
                  QStringLiteral("feature/importer")});
        repo.write(QStringLiteral("README.md"), "# Shop\nNow with CSV import.\n");
        repo.write(QStringLiteral("importer.py"), "print('csv')\n");

        QByteArray transcript = test::readFile(test::fixturePath(QStringLiteral("agents/claude/demo-app-main.jsonl")));
        // The fixture names another folder; with this repository's path in its place the session
        // counts as belonging to the project under test.
        transcript.replace("/home/dev/src/demo-app", repo.path().toUtf8());
        test::writeFile(test::testHome() + QStringLiteral("/.claude/projects/")
                            + AgentContext::claudeProjectFolderName(repo.path()) + QStringLiteral("/main.jsonl"),
                        transcript);

        // exec -a gives sleep the process name "claude", so the pane looks like a running agent
        // without one being installed.
        server = std::make_unique<test::TmuxTestServer>(repo.path(), QStringLiteral("shop"),
                                                        QStringLiteral("bash -c 'exec -a claude sleep 600'"));
        ASSERT_TRUE(server->isRunning());
        // Read before the second window is opened, while the agent's pane is the only one.
        agentPaneID = server->firstPaneID();
        shellPaneID = server->newWindow(repo.path());
        // The pane starts as bash and takes its new name only when exec has run. Probing earlier
        // could find a shell, and fillStore() would fail at its binary check.
        ASSERT_TRUE(test::waitUntil(
            [&] { return server->paneFormat(agentPaneID, QStringLiteral("#{pane_current_command}")) == u"claude"; }));

        // Starts the fixture's clock at the real time, which the poll result and the index check
        // also use.
        fixture.clock = Date::now();
        store = &fixture.application();
        fillStore();
    }

    // Fills the store in the order its data depends on: the pane, then the repository found from
    // the pane's folder, then the agent snapshot for the resulting project. A failed assertion
    // leaves only this function, not the code that called it.
    void fillStore()
    {
        const std::optional<TmuxPaneCheck> check = quickPaneCheck(agentPaneID);
        ASSERT_TRUE(check);
        ASSERT_EQ(check->context.detectedBinary, DetectedBinary::claudeCode);
        const GitRootInfo root = ProjectPathResolution::loadGitRootInfo(check->context.currentPath);
        ASSERT_EQ(root.projectPath(), repo.path());

        TmuxPollResult poll;
        poll.pane = check->context;
        poll.paneToken = check->context.paneToken();
        poll.sessionPanes = CompilerSessionInventoryBuilder::loadLiveSessionPanes();
        poll.gitRootPath = root.gitRootPath;
        poll.projectRootPath = root.projectPath();
        poll.gitStatusEntries = loadGitStatus(repo.path());
        poll.gitBranch = loadGitBranch(repo.path());
        poll.gitDiffSummary = loadGitDiffSummary(repo.path());
        poll.gitDiffStats = loadGitDiffStats(repo.path());
        // These two texts are set by hand, not probed, and come back unchanged as the debug pack's
        // tmux status and the status pack's focus source.
        poll.statusText = QStringLiteral("Following shop:0.0");
        poll.detectionSource = QStringLiteral("hook-pane-focus-in");
        poll.updatedAt = Date::now();
        store->applyTmuxPollResult(poll);

        using namespace AgentContext;
        // Has a value only once the poll result is applied, as the store learns the project from
        // it; dereferencing it earlier would be undefined.
        const QString project = *store->currentProjectPath();
        store->applyAgentContextSnapshot(buildSnapshot(
            project, DetectedBinary::claudeCode, computeSnapshotInputState(project, DetectedBinary::claudeCode)));
        store->syncGlobalSessionFocusSummaries(true);
        // What the application asks for at launch; the rows follow when the scan is done.
        store->refreshGlobalGitActivity(std::nullopt, QStringLiteral("today"), true,
                                        GlobalGitActivityRefreshSource::manual);
        // The scan finishes through this thread's event loop, so events must be processed while
        // waiting; a plain sleep would never see the flag change.
        ASSERT_TRUE(test::processEventsUntil([&] { return !store->state().globalGitIsRefreshing; }));

        // The tests call first() on the timeline, which needs at least one entry. Stopping here
        // also tells an empty transcript apart from a faulty route.
        ASSERT_FALSE(store->state().toolCallTimeline.isEmpty());
        ASSERT_FALSE(store->state().agentTodoItems.isEmpty());
    }

    // Called by each test and not by SetUp(), so a test can put files in place before the service
    // starts. Port 0 leaves the choice of a free port to the system, and request() asks the
    // service which one it got.
    void startService()
    {
        service = CompilerAPIStoreResponder::makeService(store, 0, QStringLiteral("sidebar"),
                                                         [] { return std::optional(kToken); });
        service->start();
        // The base URL in the store is the sign that the listener is up; requests wait for it.
        ASSERT_TRUE(test::processEventsUntil([&] { return store->state().compilerAPIBaseURL.has_value(); }));
    }

    test::HttpReply request(const QByteArray &path)
    {
        return test::get(service->port(), path, "Authorization: Bearer " + kToken.toUtf8() + "\r\n");
    }

    // Uses EXPECT because fatal assertions need a function returning void. On failure the caller
    // gets an empty object, so its own checks fail too and name the fields, without a crash.
    QJsonObject body(const QByteArray &path)
    {
        const test::HttpReply reply = request(path);
        EXPECT_EQ(reply.statusCode, 200) << path.toStdString() << "\n" << reply.raw.toStdString();
        const std::optional<QJsonObject> object = parseJsonObject(reply.body);
        EXPECT_TRUE(object) << path.toStdString();
        // Served indented.
        EXPECT_TRUE(reply.body.startsWith("{\n    \"")) << path.toStdString();
        return object.value_or(QJsonObject());
    }

    // Declared ahead of the tmux server, which starts in this folder, so the server is destroyed
    // first. In the same way the service, declared last, goes before the fixture that holds its
    // store.
    test::GitTestRepository repo = test::GitTestRepository::create(QStringLiteral("shop"));
    std::unique_ptr<test::TmuxTestServer> server;
    QString agentPaneID;
    QString shellPaneID;
    test::StoreFixture fixture;
    SidebarStore *store = nullptr;
    std::unique_ptr<CompilerAPIService> service;
};

TEST_F(CompilerAPIContent, PacksCarryThePaneRepositoryAndAgent)
{
    startService();
    const SidebarStoreState &state = store->state();
    const QString projectName = repo.path().section(u'/', -1);

    // The query string does not disturb the choice of the pack, since body() insists on status
    // 200.
    const QJsonObject status = body("/v1/compiler/packs/status?fresh=1");
    EXPECT_EQ(status.value(u"pack").toString(), QStringLiteral("status"));
    EXPECT_TRUE(isIsoDate(status.value(u"generatedAt")));
    // Compares the whole object, so an added member fails here as well as a wrong one.
    EXPECT_EQ(status.value(u"project").toObject(),
              (QJsonObject{{"name", projectName}, {"path", repo.path()}, {"branch", "feature/importer"}}));
    const QJsonObject pane = status.value(u"pane").toObject();
    EXPECT_EQ(pane.value(u"paneID").toString(), agentPaneID);
    EXPECT_EQ(pane.value(u"sessionName").toString(), QStringLiteral("shop"));
    EXPECT_EQ(pane.value(u"currentPath").toString(), repo.path());
    EXPECT_EQ(pane.value(u"currentCommand").toString(), QStringLiteral("claude"));
    EXPECT_EQ(pane.value(u"detectedBinary").toString(), QStringLiteral("claude"));
    const QJsonObject repoSnapshot = status.value(u"repo").toObject();
    EXPECT_EQ(repoSnapshot.value(u"dirtyFileCount").toInteger(), 2);
    // One less than the dirty files: git diff compares tracked files only and leaves out the new
    // importer.py.
    EXPECT_EQ(repoSnapshot.value(u"diffStatCount").toInteger(), 1);
    EXPECT_TRUE(repoSnapshot.value(u"diffSummary").toString().contains(u"1 file changed"));
    EXPECT_TRUE(isIsoDate(repoSnapshot.value(u"lastUpdatedAt")));
    const QJsonObject agent = status.value(u"agent").toObject();
    EXPECT_EQ(agent.value(u"toolCallCount").toInteger(), state.toolCallTimeline.size());
    // The timeline runs newest first, so its first entry is the latest tool. Comparing with the
    // store and not with fixed numbers keeps the check valid if the transcript fixture grows.
    EXPECT_EQ(agent.value(u"latestToolName").toString(), state.toolCallTimeline.first().toolName);
    EXPECT_EQ(agent.value(u"openTodoCount").toInteger(), 2);
    EXPECT_TRUE(isIsoDate(agent.value(u"lastUpdatedAt")));
    EXPECT_EQ(status.value(u"focus").toObject().value(u"source").toString(), QStringLiteral("hook-pane-focus-in"));

    const QJsonObject diff = body("/v1/compiler/packs/diff");
    EXPECT_EQ(diff.value(u"projectPath").toString(), repo.path());
    EXPECT_EQ(diff.value(u"branch").toString(), QStringLiteral("feature/importer"));
    const QJsonArray files = diff.value(u"changedFiles").toArray();
    EXPECT_EQ(stringsOf(files, u"path"), (QStringList{"README.md", "importer.py"}));
    EXPECT_EQ(stringsOf(files, u"status"), (QStringList{"M", "?"}));
    // The status probe leaves each file's diff empty (views load diffs on demand).
    EXPECT_EQ(files[0].toObject().value(u"diffSnippet"), QJsonValue(QString()));
    // The old line is unchanged and one line was added after it, hence one addition and no
    // deletion.
    EXPECT_EQ(diff.value(u"diffStats").toArray(),
              (QJsonArray{QJsonObject{{"fileName", "README.md"}, {"additions", 1}, {"deletions", 0}}}));

    const QJsonObject debug = body("/v1/compiler/packs/debug");
    EXPECT_EQ(debug.value(u"claudeStatus").toString(), state.claudeStatusText);
    // Only the ending is fixed, as the number of calls in front comes from the transcript.
    EXPECT_TRUE(debug.value(u"claudeStatus").toString().endsWith(u"tool calls in latest Claude session."));
    EXPECT_EQ(debug.value(u"tmuxStatus").toString(), QStringLiteral("Following shop:0.0"));
    const QJsonArray events = debug.value(u"recentEvents").toArray();
    ASSERT_FALSE(events.isEmpty());
    // The pack passes on at most the 12 newest calls, so a longer timeline does not make the body
    // grow.
    EXPECT_EQ(events.size(), std::min<qsizetype>(12, state.toolCallTimeline.size()));
    EXPECT_EQ(events[0].toObject().value(u"title").toString(), state.toolCallTimeline.first().toolName);
    EXPECT_EQ(events[0].toObject().value(u"source").toString(), QStringLiteral("claudeCode"));
    EXPECT_TRUE(isIsoDate(events[0].toObject().value(u"timestamp")));
    EXPECT_TRUE(stringsOf(events, u"title").contains(QStringLiteral("TodoWrite")));

    const QJsonObject handoff = body("/v1/compiler/packs/handoff");
    EXPECT_EQ(stringsOf(handoff.value(u"nextActions").toArray()),
              (QStringList{"Wire the upload button", "Write importer tests"}));
    // Each command is built from live values: the repository's path, the session name "shop" and
    // the pane's ID. Their number, four, returns in the index's summary of this pack.
    EXPECT_EQ(stringsOf(handoff.value(u"suggestedCommands").toArray()),
              (QStringList{QStringLiteral("cd ") + repo.path(), "git status --short", "tmux attach -t shop",
                           QStringLiteral("tmux select-pane -t ") + agentPaneID}));
    EXPECT_EQ(handoff.value(u"pane").toObject(), pane);

    // The activity pack lists the store's rows as they stand, under both addresses.
    for (const QByteArray path :
         {"/v1/compiler/packs/activity", "/v1/compiler/activity", "/v1/compiler/activity/today"}) {
        const QJsonObject activity = body(path);
        EXPECT_EQ(activity.value(u"pack").toString(), QStringLiteral("activity")) << path.toStdString();
        EXPECT_EQ(activity.value(u"currentProjectPath").toString(), repo.path());
        QStringList rows;
        // The pack lists at most 16 projects. The smaller of the two numbers is taken because
        // first() must not be asked for more rows than there are.
        for (const GlobalProjectActivitySummary &row : state.globalProjectActivities.first(
                 std::min<qsizetype>(16, state.globalProjectActivities.size())))
            rows.append(row.projectPath);
        EXPECT_EQ(stringsOf(activity.value(u"projects").toArray(), u"projectPath"), rows);
        // Counts all rows of the store, also those beyond the 16 listed, so the count may exceed
        // the length of the list.
        EXPECT_EQ(activity.value(u"summary").toObject().value(u"projectCount").toInteger(),
                  state.globalProjectActivities.size());
        EXPECT_EQ(activity.value(u"recentCommits").toArray().size(),
                  std::min<qsizetype>(20, state.globalGitRecentCommits.size()));
    }

    // Pack names are case-sensitive, may not be empty and take no further path segment. Each of
    // these is a 404 with a JSON body, not a fallback to some pack.
    for (const QByteArray path : {"/v1/compiler/packs/Status", "/v1/compiler/packs/", "/v1/compiler/packs/status/x"}) {
        const test::HttpReply reply = request(path);
        EXPECT_EQ(reply.statusCode, 404) << path.toStdString();
        EXPECT_EQ(reply.body, R"({"error":"unknown_pack"})");
    }
}

TEST_F(CompilerAPIContent, SessionsSummaryFocusAndIndex)
{
    startService();
    const QJsonObject sessions = body("/v1/compiler/sessions");
    EXPECT_EQ(sessions.value(u"status").toString(), QStringLiteral("ok"));
    EXPECT_EQ(sessions.value(u"apiVersion").toInteger(), 1);
    EXPECT_TRUE(isIsoDate(sessions.value(u"generatedAt")));
    const QJsonArray list = sessions.value(u"sessions").toArray();
    ASSERT_EQ(list.size(), 1) << "the shell pane runs no agent";
    const QJsonObject session = list[0].toObject();
    EXPECT_EQ(session.value(u"paneID").toString(), agentPaneID);
    // Session name, window and pane, in tmux's own notation: the agent runs in the first pane of
    // window 0, and the shell has a window of its own.
    EXPECT_EQ(session.value(u"sessionKey").toString(), QStringLiteral("shop:0.0"));
    EXPECT_EQ(session.value(u"projectPath").toString(), repo.path());
    EXPECT_EQ(session.value(u"detectedBinary").toString(), QStringLiteral("claude"));
    EXPECT_TRUE(session.value(u"isCurrent").toBool());
    EXPECT_EQ(session.value(u"focusState").toString(), QStringLiteral("current"));
    EXPECT_TRUE(isIsoDate(session.value(u"lastFocusedAt"))) << "the store recorded the focus";
    const QJsonObject summary = sessions.value(u"summary").toObject();
    EXPECT_EQ(summary.value(u"currentPaneID").toString(), agentPaneID);
    EXPECT_EQ(summary.value(u"currentSessionKey").toString(), QStringLiteral("shop:0.0"));
    // One row per kind of agent; with the shell pane left out there is a single row with a count
    // of one.
    EXPECT_EQ(summary.value(u"byBinary").toArray(),
              (QJsonArray{QJsonObject{{"detectedBinary", "claude"}, {"sessionCount", 1}}}));

    // The same document, but for the moments it was made at.
    auto timeless = [](QJsonObject object) {
        // The object is passed by value, so stripping it leaves the caller's document whole for
        // later comparisons.
        object.remove(u"generatedAt");
        // toArray() returns a copy, so the edited list has to be inserted again below.
        QJsonArray sessionList = object.value(u"sessions").toArray();
        for (QJsonValueRef entry : sessionList) {
            QJsonObject row = entry.toObject();
            row.remove(u"lastFocusAgeSeconds");
            // Assigning through the reference writes the changed row back; without it only the
            // local copy would lose the member.
            entry = row;
        }
        object.insert(u"sessions", sessionList);
        return object;
    };
    // Asking for updates since 0 gives the full list, equal to the plain route once the moments
    // are removed. The age in seconds could differ between two requests.
    EXPECT_EQ(timeless(body("/v1/compiler/sessions/updates?since=0")), timeless(sessions));
    // The short route serves the very object nested in the full document, so a client can use
    // either.
    EXPECT_EQ(body("/v1/compiler/sessions/summary"), summary);

    const QJsonObject focus = body("/v1/compiler/focus");
    EXPECT_EQ(focus.value(u"activeFocusSource").toString(), QStringLiteral("tmux"));
    EXPECT_EQ(focus.value(u"activeFocusIdentifier").toString(), agentPaneID);
    EXPECT_EQ(focus.value(u"currentProjectPath").toString(), repo.path());
    // With no diagnostics file in the temporary HOME the member is left out altogether, not sent
    // as null.
    EXPECT_FALSE(focus.value(u"codex").toObject().contains(u"persistedDiagnosticSnapshot"));

    const QString baseURL = QStringLiteral("http://127.0.0.1:%1/v1/compiler").arg(service->port());
    // Both addresses give the same index; the list of packs has no document of its own.
    for (const QByteArray path : {"/v1/compiler", "/v1/compiler/packs"}) {
        const QJsonObject index = body(path);
        // QJsonObject sorts its keys, so this fixes which members exist but says nothing of their
        // order in the body.
        EXPECT_EQ(index.keys(), (QStringList{"api", "endpoints", "packs", "sessions", "status"}));
        const QJsonObject api = index.value(u"api").toObject();
        EXPECT_EQ(api.value(u"baseURL").toString(), baseURL);
        EXPECT_TRUE(api.value(u"generatedAt").isDouble()) << "seconds since 2001, unlike the other bodies";
        // Allows a minute for slow runs, yet a value counted from 1970 would be off by decades and
        // fail.
        EXPECT_NEAR(api.value(u"generatedAt").toDouble(), Date::now().referenceSeconds(), 60);
        EXPECT_EQ(stringsOf(index.value(u"endpoints").toArray(), u"path"),
                  (QStringList{"/health", "/v1/compiler", "/v1/compiler/sessions/summary", "/v1/compiler/focus",
                               "/v1/compiler/activity/today"}));
        const QJsonArray packs = index.value(u"packs").toArray();
        EXPECT_EQ(stringsOf(packs, u"kind"), (QStringList{"status", "diff", "debug", "handoff", "activity"}));
        EXPECT_EQ(packs[0].toObject().value(u"summary").toString(),
                  QStringLiteral("2 open todo \u2022 %1 tool calls \u2022 2 dirty files")
                      .arg(store->state().toolCallTimeline.size()));
        EXPECT_EQ(packs[1].toObject().value(u"path").toString(), QStringLiteral("/v1/compiler/packs/diff"));
        // Agrees with the handoff pack's lists, which hold two actions and four commands.
        EXPECT_EQ(packs[3].toObject().value(u"summary").toString(),
                  QStringLiteral("2 next actions \u2022 4 suggested commands"));
        EXPECT_EQ(index.value(u"sessions").toObject().value(u"summary").toObject(), summary);
    }

    service->stop();
    // Stopping takes effect in the store through the event loop, so both signs are awaited
    // together: the status text and the removal of the base URL, which would otherwise point to a
    // closed port.
    EXPECT_TRUE(test::processEventsUntil([&] {
        return store->state().compilerAPIStatusText == u"Stopped" && !store->state().compilerAPIBaseURL;
    }));
}

TEST_F(CompilerAPIContent, FocusServesDiagnosticsLeftOnDisk)
{
    // Written before the service starts and in the form of a snapshot saved earlier, so what the
    // route returns can only come from the disk.
    test::writeFile(QuillmarshStoragePaths::quillmarshDirectoryPath() + QStringLiteral("/codex-focus-diagnostics.json"),
                    R"({"generatedAt": "2026-01-13T12:20:00Z", "refreshReason": "codex_poll",
                        "resolverStatusText": "Codex not frontmost", "failureReason": "codex_focus_unavailable",
                        "titleCandidates": []})");
    startService();
    const QJsonObject codex = body("/v1/compiler/focus").value(u"codex").toObject();
    EXPECT_EQ(codex.value(u"persistedDiagnosticSnapshot").toObject().value(u"failureReason").toString(),
              QStringLiteral("codex_focus_unavailable"));
    // Only the snapshot that has a file appears. The interactive one and the focused window have
    // no source here, and their members are left out.
    EXPECT_FALSE(codex.contains(u"persistedInteractiveDiagnosticSnapshot"));
    EXPECT_FALSE(codex.contains(u"lastFocusedWindow"));
}

TEST(CompilerAPIIndex, LeavesOutAnUnknownBaseURL)
{
    // Needs no fixture, as the index is built from its arguments alone: no packs, no base URL and
    // an empty session summary.
    const CompilerAPIIndexResponse index =
        CompilerAPIIndexResponse::make({}, std::nullopt, CompilerSessionInventorySummary{}, Date::now());
    const QJsonObject api = index.toJson().value(u"api").toObject();
    EXPECT_FALSE(api.contains(u"baseURL"));
    // The capabilities do not depend on the packs passed in: all six are listed although the pack
    // list is empty.
    EXPECT_EQ(api.value(u"capabilities").toArray().size(), 6);
}

} // namespace
} // namespace qm
