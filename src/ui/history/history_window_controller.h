#pragma once

#include "history/history_window_model.h"
#include "platform/user_defaults.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <memory>

namespace qm {

class FocusHistoryStore;
class HistoryWindow;
class ThemeManager;

// Opens the one History window of the application. The application creates one
// controller at start-up and makes it `shared()`; every opener ("History..." of the
// tray menu, the Settings History page, the Git Activity "History" button) calls
// `shared()->showHistory()`, which does nothing before that.
class HistoryWindowController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        // Where the history comes from and where its changes are announced; the
        // process's store when null.
        FocusHistoryStore *history = nullptr;
        // The model's own dependencies; its timeline query reads `history` when empty,
        // and its save panel is a file dialog over the window when null.
        HistoryWindowModel::Dependencies model;
        const ThemeManager *theme = nullptr; // the application's when null
        std::optional<UserDefaults> userDefaults; // the window's saved frame; standard when absent
    };

    // The application's history, theme and user defaults.
    explicit HistoryWindowController(QObject *parent = nullptr);
    explicit HistoryWindowController(Dependencies dependencies, QObject *parent = nullptr);
    ~HistoryWindowController() override;

    static HistoryWindowController *shared();
    // Made once at start-up; the controller is kept for the whole run.
    static void setShared(HistoryWindowController *controller);

    // Shows the History window, making it on the first call, and brings it forward.
    // Each call that makes it visible again reloads it; a window already open keeps
    // its place, filters and selection.
    void showHistory();
    // The window once made; null before the first showHistory().
    HistoryWindow *window() const { return m_window.get(); }
    // The retention policy was stored anew: the window's header shows it at once. A longer
    // policy drops no span, so no change of the history brings it there.
    void retentionPolicyChanged();

private:
    void createWindow();
    void placeWindow();

    Dependencies m_dependencies;
    std::unique_ptr<HistoryWindow> m_window;
    static QPointer<HistoryWindowController> s_shared;
};

} // namespace qm
