// Every file the program writes, written when the disk is full: the file keeps its
// content and the reason reaches whoever asked for the write. Here, in the widget
// tests, because theme.json belongs to the theme manager.

#include "base/atomic_file.h"
#include "history/daily_project_activity_store.h"
#include "placement/panel_preferences.h"
#include "store/module_layout_persistence.h"
#include "tmux/tmux_integration_manager.h"
#include "writable/agent_editable_module_store.h"

#include "support/private_mount_namespace.h"
#include "support/probe_record_printers.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "theme_test_support.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace qm {
namespace {

// Checks that seven writes of program files fail cleanly on a full disk. Each entry from
// programFiles() pairs a file with a function that runs the program's own writing code, and
// expectFullDiskKeepsTheOriginal() calls it three times: to make the original, to change it with
// no room, and to change it again with room. The two tests at the end differ in how the disk gets
// full: one injects ENOSPC into AtomicFile, the other fills a small tmpfs. This text is the
// system's reason, which must come back after the entry's own prefix.
const QString noSpace = qt_error_string(ENOSPC);

// A file the program writes and the program's own way of writing it: variant 0 makes
// the original, variant 1 changes it. The result is what reaches the caller.
struct ProgramFile {
    // Shown in the trace of a failing check. The two tmux entries share one file name, so this is
    // what tells them apart.
    const char *name;
    QString fileName;
    // What the caller sees before the system's reason.
    QString failurePrefix;
    // Returns nothing on success, otherwise the full text the caller gets. Variant 1 must leave
    // other bytes than variant 0, since the last check compares the two.
    std::function<std::optional<QString>(const QString &path, int variant)> write;
};

// The variant moves both the ID and the start: variant 0 ends in 1, variant 1 ends in 2 and starts
// 600 seconds later. Each span lasts 120 seconds.
FocusSpan closedSpan(int variant)
{
    FocusSnapshot snapshot;
    snapshot.projectPath = QStringLiteral("/work/quill");
    // A tmux pane ID, not a placeholder: no arg() is applied to this string, so it stays as
    // written.
    snapshot.paneID = QStringLiteral("%1");
    const Date start = Date::fromSecondsSince1970(1'767'225'600 + variant * 600);
    return {QStringLiteral("6F1C2A00-0000-4000-8000-00000000000%1").arg(variant + 1),
            start,
            start.addingSeconds(120),
            QStringLiteral("hook"),
            QStringLiteral("focus_changed"),
            snapshot,
            snapshot};
}

// ~/.tmux.conf as a link to `path`, as a user who keeps it with their dotfiles has it.
void linkTmuxConfiguration(const QString &path)
{
    // The old link goes first because a link can't be made over an existing name. Removing it
    // leaves the file it points to alone. The link may dangle for a moment, as variant 0 links
    // before it writes the target.
    const QString link = test::testHome() + QStringLiteral("/.tmux.conf");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(path, link));
}

// Answers in place of tmux: the version query succeeds, any other command fails as if no server
// ran. The install and removal code thus reaches the file without a live tmux.
CommandResult tmuxWithoutServer(const QStringList &arguments, double)
{
    // value() gives an empty string when there is no second argument, so a shorter list falls
    // through to the failure.
    if (arguments.value(1) == u"-V")
        return {0, QStringLiteral("tmux 3.4\n"), QString()};
    return {1, QString(), QStringLiteral("no server running")};
}

// The functions build a new store or manager on every call, so nothing a failed write left in
// memory can help or hinder the retry. Whatever they capture is captured by value, because they
// outlive this call.
QList<ProgramFile> programFiles()
{
    // The failure messages name the link in the home folder, while the bytes go to the file in the
    // test's folder that it points to.
    const QString tmuxConf = test::testHome() + QStringLiteral("/.tmux.conf");
    const QByteArray usersLines = "# 4 KB of the user's settings\nset -g mouse on\nset -g history-limit 50000\n";
    return {
        {"app-filter.json", QStringLiteral("app-filter.json"), QString(),
         [](const QString &path, int variant) {
             PersistedPanelPreferences preferences;
             preferences.enabled = variant == 1;
             preferences.bundleIDs = {QStringLiteral("com.mitchellh.ghostty")};
             return PanelPreferencesFile::save(path, preferences);
         }},
        {"theme.json", QStringLiteral("theme.json"), QString(),
         [](const QString &path, int variant) {
             // Only theme.json is placed in the checked folder. The rest of the theme environment
             // gets a folder of its own, so it can't show up as a leftover there.
             ThemeManager::Environment environment = test::themeEnvironment(test::makeTempFolder());
             environment.configPath = path;
             ThemeManager manager(environment);
             manager.setFontSize(variant == 1 ? 13 : 12);
             return manager.lastWriteError();
         }},
        {"project-modules.json", QStringLiteral("project-modules.json"), QString(),
         [](const QString &path, int variant) {
             ModuleLayoutPersistence persistence({path, std::nullopt, std::nullopt}, 0);
             PersistedProjectModuleConfiguration configuration;
             configuration.usePerProjectModules = variant == 1;
             persistence.scheduleWrite(configuration);
             // Forces the scheduled write to happen now, so the error read next belongs to this
             // configuration.
             persistence.flush();
             return persistence.lastWriteError();
         }},
        {"daily-project-activity.json", QStringLiteral("daily-project-activity.json"), QString(),
         [](const QString &path, int variant) {
             DailyProjectActivityStore store(path);
             store.ingestClosedSpansIfNeeded(QList<FocusSpan>{closedSpan(variant)});
             store.flush();
             return store.lastWriteError();
         }},
        {"agent-editable-module.json", QStringLiteral("agent-editable-module.json"), QString(),
         [](const QString &path, int variant) {
             AgentEditableModuleStore store(path);
             store.setCurrentProjectPathProvider([] { return QStringLiteral("/work/quill"); });
             store.applyAgentEditableModuleWrite({AgentEditableModuleWriteMode::replace,
                                                  variant == 1 ? QStringLiteral("Ship it") : QStringLiteral("Plan"),
                                                  std::nullopt, std::nullopt, std::nullopt,
                                                  AgentEditableModuleWriter::user()});
             return store.persistAgentEditableModuleConfiguration();
         }},
        {"~/.tmux.conf on Repair Setup", QStringLiteral("tmux.conf"), "Install failed: " + tmuxConf + ": ",
         [usersLines](const QString &path, int variant) -> std::optional<QString> {
             linkTmuxConfiguration(path);
             // The original is the user's own text, written by the test. Only variant 1 goes
             // through the installer, whose message is passed on when it fails.
             if (variant == 0) {
                 test::writeFile(path, usersLines);
                 return std::nullopt;
             }
             const TmuxIntegrationActionResult result = TmuxIntegrationManager::installOrMigrate(tmuxWithoutServer);
             return result.success ? std::nullopt : std::optional(result.message);
         }},
        {"~/.tmux.conf on removal", QStringLiteral("tmux.conf"), "Uninstall failed: " + tmuxConf + ": ",
         [usersLines](const QString &path, int variant) -> std::optional<QString> {
             linkTmuxConfiguration(path);
             if (variant == 0) {
                 // Removal needs something to remove, so this original already carries the marked
                 // block after the user's lines.
                 test::writeFile(path, usersLines
                                           + "\n# BEGIN quillmarsh\nsource-file ~/.quillmarsh/tmux-integration.conf\n"
                                             "# END quillmarsh\n");
                 return std::nullopt;
             }
             const TmuxIntegrationActionResult result = TmuxIntegrationManager::uninstall(tmuxWithoutServer);
             return result.success ? std::nullopt : std::optional(result.message);
         }},
    };
}

QStringList folderEntries(const QString &folder)
{
    // Hidden entries are included because a temporary file may well have a name starting with a
    // dot, and System adds entries such as broken links.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes the original in `folder`, makes the disk full, writes again and checks that the
// original is there whole, that no temporary file is left, and that the reason came back.
void expectFullDiskKeepsTheOriginal(const ProgramFile &file, const QString &folder,
                                    const std::function<void()> &fillDisk, const std::function<void()> &freeDisk)
{
    SCOPED_TRACE(file.name);
    const QString path = folder + u'/' + file.fileName;
    // The ASSERTs come before the disk is filled, so leaving early can't skip freeDisk(). From
    // there on only EXPECTs are used.
    ASSERT_EQ(file.write(path, 0), std::nullopt);
    const QByteArray original = test::readFile(path);
    // Guards the later comparison: if variant 0 wrote nothing, an unchanged empty file would prove
    // nothing.
    ASSERT_FALSE(original.isEmpty());

    fillDisk();
    // With an empty prefix the result is the bare system reason; for Repair Setup it is "Install
    // failed: ", the link's path, ": " and then the reason.
    EXPECT_EQ(file.write(path, 1), file.failurePrefix + noSpace);
    freeDisk();
    EXPECT_EQ(test::readFile(path), original);
    EXPECT_EQ(folderEntries(folder), QStringList{file.fileName});

    // With room again the same write goes through.
    EXPECT_EQ(file.write(path, 1), std::nullopt);
    EXPECT_NE(test::readFile(path), original);
}

// Fills the file system of `path` to the last byte.
void fillUp(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray chunk(64 * 1024, 'x');
    // A write that comes up short or fails ends the inner loop, and half the size is tried next:
    // 65536, 32768 and so on down to 1. The one-byte writes take what the larger ones could not.
    for (qsizetype size = chunk.size(); size > 0; size /= 2) {
        while (::write(fd, chunk.constData(), size_t(size)) == size) {
        }
    }
    ::close(fd);
}

TEST(ProgramFilesOnAFullDisk, AFailedWriteKeepsTheOriginalAndTheCallerGetsTheReason)
{
    for (const ProgramFile &file : programFiles()) {
        const QString folder = test::makeTempFolder();
        // Held in an optional so that the failure can start in one callback and end in the other.
        // It is tied to the target's path, so for tmux it names the real file and not the link.
        std::optional<AtomicFile::InjectedFailure> full;
        expectFullDiskKeepsTheOriginal(
            file, folder,
            [&] { full.emplace(AtomicFile::Step::write, ENOSPC, folder + u'/' + file.fileName); },
            [&] { full.reset(); });
    }
}

// The same on a real file system that is full: a small tmpfs of our own.
TEST(ProgramFilesOnAFullDisk, ARealFullFileSystemKeepsEveryOriginal)
{
    // Mounting needs a mount namespace of the test's own. Outside one, the test runs itself again
    // inside it and returns that outcome.
    if (!test::isInPrivateMountNamespace())
        return test::rerunCurrentTestInPrivateMountNamespace();
    const QString disk = test::mountSmallTmpfs(256 * 1024);
    for (const ProgramFile &file : programFiles()) {
        // The files get a subfolder so that the filler beside it takes the same space without
        // appearing in the folder's listing.
        const QString folder = disk + QStringLiteral("/files");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString filler = disk + QStringLiteral("/filler");
        expectFullDiskKeepsTheOriginal(
            file, folder, [&] { fillUp(filler); }, [&] { QFile::remove(filler); });
        // Gives the space back and starts the next entry with an empty folder, which matters for
        // the two that share tmux.conf.
        QDir(folder).removeRecursively();
    }
}

} // namespace
} // namespace qm
