#pragma once

// ViewObservation: connects a view to what it reads and runs its refresh once per
// event-loop turn however many of those things changed in that turn. A view reads the
// store's fields, the root view's state, the theme and the panel controller; it lists
// them here once, and never polls:
//
//     auto *observation = new ViewObservation(this, [this] { refresh(); });
//     observation->store(store, {SidebarStoreField::TmuxGitBranch, SidebarStoreField::TmuxGitStatusEntries})
//         .theme(ThemeManager::shared());
//     observation->refreshNow();   // the first draw
//
// A refresh asked for while the view is hidden (a card of another tab, a collapsed
// body) waits until the view is shown again, so hidden views cost nothing. A view that
// shows "… ago" texts also follows the panel's RelativeTimeTicker with `ticks()`.

#include "store/sidebar_store_field.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace qm {

class RelativeTimeTicker;
class SidebarStore;
class ThemeManager;

class ViewObservation : public QObject {
    Q_OBJECT
public:
    // Owned by `owner`; a hidden QWidget owner defers its refreshes until shown.
    ViewObservation(QObject *owner, std::function<void()> refresh);

    // Refreshes when an announcement of the store names one of `fields`.
    ViewObservation &store(const SidebarStore &store, SidebarStoreFields fields);
    // Refreshes when `signal` of `source` announces a set of fields that meets `wanted`
    // (the root view's state object announces its fields this way).
    template <typename Source, typename Fields>
    ViewObservation &fields(const Source *source, void (Source::*notifier)(Fields), Fields wanted)
    {
        connect(source, notifier, this, [this, wanted](Fields changed) {
            if (changed.intersects(wanted))
                schedule();
        });
        return *this;
    }
    // Refreshes on every emission of `signal` (a published property of the panel
    // controller, say).
    template <typename Source, typename... Args>
    ViewObservation &signal(const Source *source, void (Source::*notifier)(Args...))
    {
        connect(source, notifier, this, &ViewObservation::schedule);
        return *this;
    }
    // Refreshes on every theme and appearance-setting change.
    ViewObservation &theme(const ThemeManager &manager);
    // Refreshes on the ticker's beat while the owner widget is shown, so that relative
    // times ("5 min. ago") move on their own.
    ViewObservation &ticks(RelativeTimeTicker &ticker);

    // Asks for a refresh in the next event-loop turn.
    void schedule();
    // Refreshes now (the first draw), dropping a scheduled one.
    void refreshNow();
    bool isPending() const { return m_timer.isActive() || m_stale; }
    int refreshCount() const { return m_refreshCount; }
    // Refreshes run by every observation of the process: for benchmarks and tests.
    static quint64 totalRefreshCount();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fire();
    bool ownerIsHidden() const;

    std::function<void()> m_refresh;
    QPointer<QWidget> m_widget;
    QTimer m_timer;
    bool m_stale = false;
    int m_refreshCount = 0;
};

} // namespace qm
