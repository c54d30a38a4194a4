/*
 * Runs single refreshes through CodexFocusRefresh::run and checks all they leave behind: the
 * outcome, the context, the status text, the snapshot and the JSON files. The input is a fake
 * accessibility tree set for a process, a threads database and a temporary folder that stands for
 * the home, state and diagnostics paths. A refresh finds the focused window, classifies its texts,
 * ties them to a thread or a local folder and then writes its files. The tests stop that path at
 * different points, so a tree or thread must be set before run() is called.
 */
#include "desktop/codex/codex_focus_refresh.h"

#include "desktop/codex/codex_database.h"
#include "support/codex_test_threads.h"
#include "support/fake_application_accessibility.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

using Outcome = CodexFocusRefreshResult::Outcome;

// The trees are registered under this number, and the request names the same one; a mismatch would
// look like an application without a tree.
constexpr qint64 codexProcess = 7;

QByteArray windowFixture()
{
    return test::readFile(test::fixturePath(QStringLiteral("codex/window.json")));
}

// A Codex window in a wide frame whose header shows a title and a project button.
QByteArray headerWindow(const QString &title, const QString &project)
{
    // Both texts go into the JSON as they are, so they must hold no quotes or backslashes. The
    // two-argument arg() replaces both places in one pass, so a "%2" inside the title would stay
    // as it is.
    return QStringLiteral(R"({"role": "AXApplication", "focusedWindow": "w", "children": [
        {"id": "w", "role": "AXWindow", "frame": [0, 0, 1400, 900], "windowNumber": 12, "children": [
            {"role": "AXStaticText", "value": "%1", "frame": [300, 16, 180, 22]},
            {"role": "AXButton", "title": "%2", "frame": [490, 14, 80, 26]}]}]})")
        .arg(title, project)
        .toUtf8();
}

// Members are initialised in the order they are declared: threads needs folder, and database needs
// the path of threads. Each fixture has its own temporary folder, so files of one test do not
// reach another.
struct RefreshFixture {
    QString folder = test::makeTempFolder(QStringLiteral("codex-refresh"));
    test::FakeApplicationAccessibility accessibility;
    test::CodexTestThreads threads{folder + QStringLiteral("/codex")};
    CodexDatabase database{threads.path()};

    QString diagnostics() const { return folder + QStringLiteral("/diagnostics"); }
    // Only a path: a test that needs folders below it creates them itself.
    QString home() const { return folder + QStringLiteral("/home"); }

    // The default reason is a click, which writes both diagnostic files. The application is
    // already filled in, so no lookup takes place, and the global state file is absent unless a
    // test writes it.
    CodexFocusRefreshRequest request(const QString &reason = QStringLiteral("codex_click")) const
    {
        CodexFocusRefreshRequest r;
        r.reason = reason;
        r.application = AccessibilityApplication{QStringLiteral(":1.7"), codexProcess};
        r.globalStatePath = folder + QStringLiteral("/global-state.json");
        r.homeDirectory = home();
        r.diagnosticsFolder = diagnostics();
        return r;
    }

    CodexFocusRefreshResult run(const CodexFocusRefreshRequest &r) { return CodexFocusRefresh::run(r, accessibility, database); }

    // A missing or malformed file gives an empty object, so a check that a key is absent proves
    // something only once the file is known to be readable.
    QJsonObject file(const QString &name) const
    {
        return QJsonDocument::fromJson(test::readFile(diagnostics() + u'/' + name)).object();
    }
};

TEST(CodexFocusRefresh, AWindowMatchedToItsThreadGivesTheWholeContext)
{
    RefreshFixture f;
    f.threads.add(QStringLiteral("t-other"), QStringLiteral("Add tests"), QStringLiteral("/work/myapp"));
    // The recorded branch, model and effort differ from those in the window, so the expected
    // values below show which source won.
    f.threads.add(QStringLiteral("t-login"), QStringLiteral("Fix login form"), QStringLiteral("/work/myapp"),
                  QStringLiteral("login"), QStringLiteral("gpt-4"), QStringLiteral("low"));
    // The tree must be in place before run(), which reads it.
    f.accessibility.setTree(codexProcess, windowFixture());

    const CodexFocusRefreshResult result = f.run(f.request());
    EXPECT_EQ(result.outcome, Outcome::resolved);
    EXPECT_EQ(result.resolverStatusText, QStringLiteral("Codex window readable \u00B7 selected row"));
    ASSERT_TRUE(result.context);
    CodexWindowContext expected;
    expected.windowID = 4211;
    expected.threadID = QStringLiteral("t-login");
    expected.chatTitle = QStringLiteral("Fix login form");
    expected.projectName = QStringLiteral("myapp");
    expected.projectPath = QStringLiteral("/work/myapp");
    // What the window shows comes before what the thread recorded.
    expected.branch = QStringLiteral("feature/login");
    expected.model = QStringLiteral("gpt-5-codex");
    expected.reasoningEffort = QStringLiteral("High");
    expected.sandboxMode = QStringLiteral("Full access");
    expected.workMode = QStringLiteral("Work locally");
    expected.inputDraft = QStringLiteral("Please also cover the empty password case");
    // Compares the whole context, so a field filled in unexpectedly fails here too.
    EXPECT_EQ(*result.context, expected);
    EXPECT_EQ(result.snapshot.window, expected);
    EXPECT_EQ(result.snapshot.classifiedProjectName, QStringLiteral("myapp"));

    // A click writes both files, the same snapshot, readable by the user only.
    for (const QString &name : {CodexFocusDiagnosticSnapshot::fileName, CodexFocusDiagnosticSnapshot::interactiveFileName}) {
        const QString path = f.diagnostics() + u'/' + name;
        const std::optional<CodexFocusDiagnosticSnapshot> written = CodexFocusDiagnosticSnapshot::read(path);
        ASSERT_TRUE(written) << name.toStdString();
        // The files keep whole seconds.
        EXPECT_EQ(written->toJson(), result.snapshot.toJson()) << name.toStdString();
        // stat() is asked directly for the permission bits; the mask 0777 drops the file type, and
        // 0600 means read and write for the owner alone.
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name.toStdString();
        EXPECT_FALSE(f.file(name).contains(QLatin1StringView("failureReason")));
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot would be counted.
    EXPECT_EQ(QDir(f.diagnostics()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
    // The application element's reads are bounded, and know the desktop's window.
    EXPECT_GT(f.accessibility.lastContext.deadline.remainingTime(), 0);
}

TEST(CodexFocusRefresh, APollWritesOnlyTheGeneralFile)
{
    RefreshFixture f;
    f.accessibility.setTree(codexProcess, windowFixture());
    f.run(f.request(QStringLiteral("codex_poll")));
    EXPECT_TRUE(QFileInfo::exists(f.diagnostics() + u'/' + CodexFocusDiagnosticSnapshot::fileName));
    EXPECT_FALSE(QFileInfo::exists(f.diagnostics() + u'/' + CodexFocusDiagnosticSnapshot::interactiveFileName));
    // Unlike a poll, a notification counts as interactive and creates the second file.
    f.run(f.request(QStringLiteral("codex_ax")));
    EXPECT_EQ(f.file(CodexFocusDiagnosticSnapshot::interactiveFileName).value(QLatin1StringView("refreshReason")),
              QStringLiteral("codex_ax"));
    // The later poll replaces the general file, while the interactive one keeps the notification.
    // That way the last interactive refresh stays readable however many polls follow.
    f.run(f.request(QStringLiteral("codex_poll")));
    EXPECT_EQ(f.file(CodexFocusDiagnosticSnapshot::fileName).value(QLatin1StringView("refreshReason")),
              QStringLiteral("codex_poll"));
    EXPECT_EQ(f.file(CodexFocusDiagnosticSnapshot::interactiveFileName).value(QLatin1StringView("refreshReason")),
              QStringLiteral("codex_ax"));
}

TEST(CodexFocusRefresh, FailuresBeforeTheClassificationSayWhere)
{
    // Four ways to end early: the read of the focused window fails, the attribute is missing, it
    // is read but holds no window, or the window has no number. The text in brackets is the name
    // of the read's result, which is why the third case says "success".
    const struct {
        const char *tree;
        Outcome outcome;
        const char *status;
    } cases[] = {
        {R"({"role": "AXApplication", "errors": {"AXFocusedWindow": -25204}})", Outcome::focusUnavailable,
         "Codex focused window unavailable (cannot_complete)"},
        {R"({"role": "AXApplication"})", Outcome::focusUnavailable, "Codex focused window unavailable (no_value)"},
        {R"({"role": "AXApplication", "focusedWindow": null})", Outcome::focusUnavailable,
         "Codex focused window unavailable (success)"},
        {R"({"role": "AXApplication", "focusedWindow": "w", "children": [{"id": "w", "role": "AXWindow"}]})",
         Outcome::windowIDUnavailable, "Codex window ID unavailable"},
    };
    for (const auto &c : cases) {
        // A new fixture for each case, so no tree or file is carried over.
        RefreshFixture f;
        f.accessibility.setTree(codexProcess, c.tree);
        const CodexFocusRefreshResult result = f.run(f.request());
        EXPECT_EQ(result.outcome, c.outcome) << c.tree;
        EXPECT_EQ(result.resolverStatusText, QString::fromLatin1(c.status));
        // Both outcomes share this reason; the status text is what tells them apart.
        EXPECT_EQ(result.snapshot.failureReason, QStringLiteral("codex_focus_unavailable"));
        // Titles are gathered only after the window is identified, so none are there yet.
        EXPECT_TRUE(result.snapshot.titleCandidates.isEmpty());
        EXPECT_FALSE(result.context);
    }
}

TEST(CodexFocusRefresh, WithoutTheApplicationTheSnapshotHasOnlyItsFiveKeys)
{
    RefreshFixture f;
    CodexFocusRefreshRequest request = f.request(QStringLiteral("codex_foreground"));
    // With no application given and the lookup asked for, run() has to find the process by its
    // identifier.
    request.application.reset();
    request.looksUpApplication = true;
    request.lookUpProcessIdentifier = codexProcess;
    // Codex registered no tree.
    CodexFocusRefreshResult result = f.run(request);
    // Having looked and having found are reported separately: here the lookup ran and found
    // nothing.
    EXPECT_TRUE(result.lookedUpApplication);
    EXPECT_EQ(result.foundApplication, std::nullopt);
    EXPECT_EQ(result.outcome, Outcome::applicationUnavailable);
    EXPECT_EQ(result.resolverStatusText, QStringLiteral("Waiting for Codex application"));
    const QJsonObject file = f.file(CodexFocusDiagnosticSnapshot::fileName);
    // QJsonObject returns its keys sorted, so the expected list is in alphabetical order.
    EXPECT_EQ(file.keys(), (QStringList{QStringLiteral("failureReason"), QStringLiteral("generatedAt"),
                                        QStringLiteral("refreshReason"), QStringLiteral("resolverStatusText"),
                                        QStringLiteral("titleCandidates")}));
    EXPECT_EQ(file.value(QLatin1StringView("failureReason")), QStringLiteral("codex_application_unavailable"));

    // Registered, but reading other applications is not allowed: no lookup.
    f.accessibility.setTree(codexProcess, windowFixture());
    // The tree is registered now, so the missing permission is the one thing that keeps the
    // application from being found.
    f.accessibility.trusted = false;
    result = f.run(request);
    EXPECT_FALSE(result.accessibilityTrusted);
    EXPECT_EQ(result.foundApplication, std::nullopt);
    EXPECT_EQ(result.outcome, Outcome::applicationUnavailable);

    f.accessibility.trusted = true;
    result = f.run(request);
    // The lookup fills in the whole address, bus name included, from the process identifier alone.
    EXPECT_EQ(result.foundApplication, (AccessibilityApplication{QStringLiteral(":1.7"), codexProcess}));
    // Read, though tied to no thread or folder.
    EXPECT_EQ(result.outcome, Outcome::unresolved);
}

TEST(CodexFocusRefresh, AWindowTiedToNoProjectIsUnresolved)
{
    RefreshFixture f;
    // No thread is added and no folder is called "nowhere", so neither way to a project path
    // succeeds.
    f.accessibility.setTree(codexProcess, headerWindow(QStringLiteral("Polish the README"), QStringLiteral("nowhere")));
    const CodexFocusRefreshResult result = f.run(f.request());
    EXPECT_EQ(result.outcome, Outcome::unresolved);
    EXPECT_EQ(result.resolverStatusText, QStringLiteral("Codex window readable; metadata unresolved"));
    // The window's number is still returned, so a caller can tell whether it is the window it knew
    // before.
    EXPECT_EQ(result.windowID, 12u);
    EXPECT_EQ(result.snapshot.failureReason, QStringLiteral("codex_context_unresolved"));
    EXPECT_EQ(result.snapshot.window, std::nullopt);
    // What was read from the window stays in the snapshot, although no context came of it.
    EXPECT_EQ(result.snapshot.chatTitleSource, QStringLiteral("window header"));
    EXPECT_EQ(result.snapshot.titleCandidates, QStringList{QStringLiteral("Polish the README")});
}

TEST(CodexFocusRefresh, ALocalFolderNamedLikeTheProjectIsItsPathAndItsNewestThreadFillsIn)
{
    RefreshFixture f;
    // "repos" below the home folder is one of the places searched for a folder with the project's
    // name.
    const QString folder = f.home() + QStringLiteral("/repos/api");
    QDir().mkpath(folder);
    // The title differs from the window's on purpose: the thread can be reached through its folder
    // but not through its title.
    f.threads.add(QStringLiteral("t-api"), QStringLiteral("Something else"), folder, QStringLiteral("dev"),
                  QStringLiteral("o3"), QStringLiteral("low"));
    f.accessibility.setTree(codexProcess, headerWindow(QStringLiteral("Polish the README"), QStringLiteral("api")));
    const CodexFocusRefreshResult result = f.run(f.request());
    ASSERT_EQ(result.outcome, Outcome::resolved);
    // Sharing a folder does not prove that the window shows this thread, so its details are
    // borrowed but its id is not.
    EXPECT_EQ(result.context->threadID, std::nullopt);
    EXPECT_EQ(result.context->projectPath, folder);
    // A title from the header is no chat title of its own.
    EXPECT_EQ(result.context->chatTitle, std::nullopt);
    EXPECT_EQ(result.context->displayTitle(), QStringLiteral("api"));
    EXPECT_EQ(result.context->branch, QStringLiteral("dev"));
    EXPECT_EQ(result.context->model, QStringLiteral("o3"));
    EXPECT_EQ(result.context->reasoningEffort, QStringLiteral("low"));
    EXPECT_EQ(result.resolverStatusText, QStringLiteral("Codex window readable \u00B7 window header"));
}

TEST(CodexFocusRefresh, TheGlobalStateHintsTheProjectOfAThreadWithoutFolder)
{
    RefreshFixture f;
    // A working folder of blanks counts as none, which leaves the project path to the global
    // state.
    f.threads.add(QStringLiteral("t1"), QStringLiteral("Fix login form"), QStringLiteral("  "));
    // The hint is looked up by thread id and has spaces round it, which are trimmed. Neither of
    // the two active roots ends in "myapp".
    test::writeFile(f.request().globalStatePath,
                    R"({"active-workspace-roots": ["/elsewhere/a", "/elsewhere/b"],
                        "thread-workspace-root-hints": {"t1": " /hinted/myapp "}})");
    f.accessibility.setTree(codexProcess, windowFixture());
    const CodexFocusRefreshResult result = f.run(f.request());
    ASSERT_EQ(result.outcome, Outcome::resolved);
    EXPECT_EQ(result.context->threadID, QStringLiteral("t1"));
    EXPECT_EQ(result.context->projectPath, QStringLiteral("/hinted/myapp"));
    // The known roots do not name "myapp": the classified project is dropped.
    EXPECT_EQ(result.snapshot.classifiedProjectName, QStringLiteral("myapp"));
    // The same name as the last part of the hinted path.
    EXPECT_EQ(result.context->projectName, QStringLiteral("myapp"));
}

TEST(CodexFocusRefresh, LocalFolderSearchAndStatusTexts)
{
    const QString home = test::makeTempFolder(QStringLiteral("codex-home"));
    QDir().mkpath(home + QStringLiteral("/workdays/api"));
    QDir().mkpath(home + QStringLiteral("/repos/web"));
    // "api" exists only below the second root, so the search has to go on after the first one has
    // no match.
    const QStringList roots{home + QStringLiteral("/repos"), home + QStringLiteral("/workdays")};
    using CodexFocusRefresh::resolveLocalProjectPath;
    // The name is trimmed, and only then joined to a root.
    EXPECT_EQ(resolveLocalProjectPath(QStringLiteral(" api "), roots), home + QStringLiteral("/workdays/api"));
    EXPECT_EQ(resolveLocalProjectPath(QStringLiteral("web"), roots), home + QStringLiteral("/repos/web"));
    EXPECT_EQ(resolveLocalProjectPath(QStringLiteral("missing"), roots), std::nullopt);
    // ".." would make the home folder the project, "." a search root.
    for (const char *refused : {"my/api", ".", "..", " .. ", ""})
        EXPECT_EQ(resolveLocalProjectPath(QString::fromLatin1(refused), roots), std::nullopt) << refused;
    EXPECT_EQ(resolveLocalProjectPath(std::nullopt, roots), std::nullopt);

    using CodexFocusRefresh::resolverStatusText;
    // The source of the title follows the text after a middle dot; a blank or missing source adds
    // neither dot nor space, as the next two checks show.
    EXPECT_EQ(resolverStatusText(QStringLiteral("Codex window readable"), QStringLiteral("pointer row")),
              QStringLiteral("Codex window readable \u00B7 pointer row"));
    EXPECT_EQ(resolverStatusText(QStringLiteral(" Codex window readable "), QStringLiteral("  ")),
              QStringLiteral("Codex window readable"));
    EXPECT_EQ(resolverStatusText(QStringLiteral("Codex window readable"), std::nullopt),
              QStringLiteral("Codex window readable"));
}

} // namespace
} // namespace qm
