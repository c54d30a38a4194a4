/*
 * Makes the History window on the first request, then shows that same window again on later ones.
 * Creation fills the gaps in the dependencies with the application's own store, theme and
 * defaults, connects the store's change signal to the view, and places the window before it is
 * shown. Showing reloads the view only if the window was hidden or minimized, since an open one
 * follows the store through that signal.
 */
#include "ui/history/history_window_controller.h"

#include "history/focus_history_store.h"
#include "ui/menus/app_foregrounding.h"
#include "ui/history/history_window.h"
#include "ui/history/history_window_frame.h"
#include "ui/history/history_window_view.h"
#include "ui/kit/themed_window_chrome.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace qm {

// A QPointer does not own the controller and turns null when it is destroyed, so `shared()` then
// returns null.
QPointer<HistoryWindowController> HistoryWindowController::s_shared;

HistoryWindowController::HistoryWindowController(QObject *parent) : HistoryWindowController(Dependencies{}, parent) {}

HistoryWindowController::HistoryWindowController(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
}

HistoryWindowController::~HistoryWindowController() = default;

HistoryWindowController *HistoryWindowController::shared()
{
    return s_shared.data();
}

void HistoryWindowController::setShared(HistoryWindowController *controller)
{
    s_shared = controller;
}

void HistoryWindowController::showHistory()
{
    if (!m_window)
        createWindow();
    HistoryWindowView *view = m_window->view();
    // Read before `showWindow()`, which changes the answer. A minimized window counts as not
    // shown.
    const bool wasShown = m_window->isVisible() && !m_window->isMinimized();
    AppForegrounding::showWindow(m_window.get());
    // History recorded while the window was closed shows at once.
    if (!wasShown)
        view->reload();
}

void HistoryWindowController::retentionPolicyChanged()
{
    if (m_window)
        m_window->view()->model().refreshRetentionPolicy();
}

void HistoryWindowController::createWindow()
{
    FocusHistoryStore *history = m_dependencies.history ? m_dependencies.history : &FocusHistoryStore::shared();
    HistoryWindowModel::Dependencies model = m_dependencies.model;
    if (!model.timelineEntries) {
        // The closure keeps a bare pointer, so the store must outlive the window. Range, sources,
        // limit and time come from the model at each call.
        model.timelineEntries = [history](const std::optional<DateInterval> &within,
                                          const std::optional<QSet<FocusSourceKind>> &sources, int limit, Date now) {
            return history->timelineEntries(std::nullopt, std::nullopt, within, sources, limit, now);
        };
    }
    const ThemeManager &theme = m_dependencies.theme ? *m_dependencies.theme : ThemeManager::shared();
    m_window = std::make_unique<HistoryWindow>(std::move(model), theme,
                                               m_dependencies.userDefaults.value_or(UserDefaults::standard()));
    // Connected even when the caller supplied its own `timelineEntries`: changes are still
    // announced by `history`. With the view as receiver, the connection ends when the view is
    // destroyed.
    connect(history, &FocusHistoryStore::focusHistoryDidChange, m_window->view(),
            &HistoryWindowView::scheduleHistoryReload);
    placeWindow();
    configureThemedWindowChrome(m_window.get(), theme);
}

void HistoryWindowController::placeWindow()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect primaryArea = primary ? primary->availableGeometry() : QRect(0, 0, 1280, 800);
    // The centred frame stands when nothing was saved; otherwise the restored one replaces it
    // before the window is shown.
    m_window->setGeometry(HistoryWindowFrame::centred(HistoryWindow::contentSize, primaryArea));
    if (const std::optional<QRect> saved = m_window->savedFrame()) {
        QList<QRect> areas;
        for (const QScreen *screen : QGuiApplication::screens())
            areas.append(screen->availableGeometry());
        m_window->setGeometry(
            HistoryWindowFrame::restored(*saved, areas, primaryArea, HistoryWindow::minimumContentSize));
    }
}

} // namespace qm
