#pragma once

#include "history/daily_project_activity_store.h"
#include "history/focus_history_store.h"
#include "store/sidebar_store.h"
#include "support/fake_user_idle_time.h"
#include "support/fake_workspace_session_events.h"
#include "support/test_files.h"
#include "writable/agent_editable_module_store.h"
#include "writable/command_staging_store.h"
#include "writable/project_checklist_store.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {

inline void PrintTo(SidebarStoreField field, std::ostream *out)
{
    *out << fieldName(field).toStdString();
}

inline void PrintTo(const SidebarStoreFields &fields, std::ostream *out)
{
    *out << '{' << fields.names().toStdString() << '}';
}

namespace test {

// A sidebar store over a private folder, with its own focus history, clock, idle time
// and session events. Files live in `folder`; project-id files are read for real.
struct StoreFixture {
    QString folder = makeTempFolder(QStringLiteral("store"));
    Date clock = Date::fromReferenceSeconds(800000000);
    UserDefaults defaults{folder + QStringLiteral("/defaults.conf")};
    std::unique_ptr<DailyProjectActivityStore> daily;
    std::unique_ptr<FocusHistoryStore> history;
    FakeUserIdleTime idle;
    FakeWorkspaceSessionEvents events;
    std::unique_ptr<SidebarStore> store;
    // How the focus history is loaded when the first store is built.
    FocusHistoryStore::Loading historyLoading = FocusHistoryStore::Loading::atOnce;
    QThreadPool *historyLoadingPool = nullptr;

    QString path(const QString &name) const { return folder + u'/' + name; }

    SidebarStoreConfiguration configuration(bool application = true)
    {
        if (!history) {
            daily = std::make_unique<DailyProjectActivityStore>(path(QStringLiteral("daily-project-activity.json")));
            FocusHistoryStore::Configuration c;
            c.folderPath = folder;
            c.legacyFolderPath = path(QStringLiteral("legacy"));
            c.recording = application ? FocusHistoryStore::Recording::recordsFocus
                                      : FocusHistoryStore::Recording::readsOnly;
            c.userDefaults = defaults;
            c.dailyProjectActivityStore = daily.get();
            c.clock = [this] { return clock; };
            c.busyTimeoutMilliseconds = 50;
            c.loading = historyLoading;
            c.loadingPool = historyLoadingPool;
            history = std::make_unique<FocusHistoryStore>(std::move(c));
        }
        SidebarStoreConfiguration c = application ? SidebarStoreConfiguration::application()
                                                  : SidebarStoreConfiguration::headlessService();
        c.moduleConfigPath = path(QStringLiteral("project-modules.json"));
        c.moduleHeightConfigPath = path(QStringLiteral("module-heights.json"));
        c.moduleDisplayModeConfigPath = path(QStringLiteral("module-display-modes.json"));
        c.agentEditableModuleConfigPath = path(QStringLiteral("agent-editable-module.json"));
        c.projectChecklistConfigPath = path(QStringLiteral("project-checklist.json"));
        c.commandStagingConfigPath = path(QStringLiteral("command-staging.json"));
        c.focusHistoryStore = history.get();
        c.userIdleTime = &idle;
        c.workspaceSessionEvents = &events;
        c.clock = [this] { return clock; };
        return c;
    }

    SidebarStore &build(SidebarStoreConfiguration c)
    {
        store.reset();
        store = std::make_unique<SidebarStore>(std::move(c));
        return *store;
    }
    SidebarStore &application() { return build(configuration(true)); }
    SidebarStore &headless() { return build(configuration(false)); }

    void advance(double seconds) { clock = clock.addingSeconds(seconds); }
};

// Holds a fixture's focus history load on a worker until release(), so that the store
// it builds starts without its history. Made before the fixture's first store.
class HeldHistoryLoad {
public:
    explicit HeldHistoryLoad(StoreFixture &fixture)
    {
        m_pool.setMaxThreadCount(1);
        m_pool.start([this] { m_gate.acquire(); });
        fixture.historyLoading = FocusHistoryStore::Loading::inBackground;
        fixture.historyLoadingPool = &m_pool;
    }
    // The pool waits for the load, which must not wait for a release that never comes.
    ~HeldHistoryLoad() { release(); }

    void release()
    {
        if (!m_released)
            m_gate.release();
        m_released = true;
    }

private:
    QThreadPool m_pool;
    QSemaphore m_gate;
    bool m_released = false;
};

// Records the store's announcements: one set of fields per operation that changed
// something.
class ChangeSpy {
public:
    explicit ChangeSpy(SidebarStore &store)
    {
        QObject::connect(&store, &SidebarStore::changed, &m_receiver,
                         [this](const SidebarStoreFields &fields) { m_announcements.append(fields); });
    }

    // The announcements that named `field`.
    int count(SidebarStoreField field) const
    {
        return int(std::count_if(m_announcements.cbegin(), m_announcements.cend(),
                                 [field](const SidebarStoreFields &fields) { return fields.contains(field); }));
    }
    qsizetype total() const { return m_announcements.size(); }
    const QList<SidebarStoreFields> &announcements() const { return m_announcements; }
    void clear() { m_announcements.clear(); }

private:
    QObject m_receiver;
    QList<SidebarStoreFields> m_announcements;
};

inline TmuxPaneContext pane(const QString &paneID, const QString &path, const QString &session = QStringLiteral("main"),
                            const QString &window = QStringLiteral("1"), const QString &index = QStringLiteral("0"))
{
    return {session, window, index, paneID, path, QStringLiteral("zsh"), DetectedBinary::unknown};
}

// A hook poll of one pane in a project, carrying its roots and nothing else.
inline TmuxPollResult panePoll(const TmuxPaneContext &focused, const std::optional<QString> &root = std::nullopt)
{
    TmuxPollResult result;
    result.pane = focused;
    result.gitRootPath = root;
    result.projectRootPath = root;
    result.statusText = QStringLiteral("Following ") + focused.paneID;
    result.detectionSource = QStringLiteral("hook");
    result.updatedAt = Date::fromReferenceSeconds(800000000);
    return result;
}

} // namespace test
} // namespace qm
