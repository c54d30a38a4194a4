/*
 * Turns change signals into a single refresh callback. Connected sources end in schedule(), which
 * starts a zero-interval single-shot timer, and its timeout runs the callback unless the owner
 * widget is hidden. In that case only m_stale is set, and the event filter on the owner runs the
 * refresh when it is shown.
 */
#include "ui/kit/view_observation.h"

#include "store/sidebar_store.h"
#include "ui/kit/relative_time_ticker.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace qm {

namespace {

quint64 s_totalRefreshCount = 0;

} // namespace

ViewObservation::ViewObservation(QObject *owner, std::function<void()> refresh)
    : QObject(owner), m_refresh(std::move(refresh)), m_widget(qobject_cast<QWidget *>(owner))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ViewObservation::fire);
    if (m_widget)
        m_widget->installEventFilter(this);
}

ViewObservation &ViewObservation::store(const SidebarStore &store, SidebarStoreFields fields)
{
    return this->fields(&store, &SidebarStore::changed, fields);
}

ViewObservation &ViewObservation::theme(const ThemeManager &manager)
{
    connect(&manager, &ThemeManager::changed, this, &ViewObservation::schedule);
    connect(&manager, &ThemeManager::currentChanged, this, &ViewObservation::schedule);
    return *this;
}

ViewObservation &ViewObservation::ticks(RelativeTimeTicker &ticker)
{
    // The guarded pointer makes a tick that arrives after this object is gone do nothing.
    ticker.follow(m_widget, [observation = QPointer(this)] {
        if (observation)
            observation->schedule();
    });
    return *this;
}

void ViewObservation::schedule()
{
    // Starting a running timer restarts it, so several calls in one turn still give one timeout.
    m_timer.start();
}

void ViewObservation::refreshNow()
{
    // Both pending marks are cleared before the callback, so a schedule() made from inside it
    // survives.
    m_timer.stop();
    m_stale = false;
    ++m_refreshCount;
    ++s_totalRefreshCount;
    m_refresh();
}

quint64 ViewObservation::totalRefreshCount()
{
    return s_totalRefreshCount;
}

bool ViewObservation::ownerIsHidden() const
{
    // Visibility is asked relative to the window, so a window not yet shown does not count as
    // hiding its views.
    return m_widget && !m_widget->isWindow() && !m_widget->isVisibleTo(m_widget->window());
}

void ViewObservation::fire()
{
    if (ownerIsHidden()) {
        m_stale = true;
        return;
    }
    refreshNow();
}

bool ViewObservation::eventFilter(QObject *watched, QEvent *event)
{
    // Shown again: draw what changed meanwhile before the first paint.
    if (watched == m_widget && m_stale && (event->type() == QEvent::Show || event->type() == QEvent::ShowToParent)
        && !ownerIsHidden())
        refreshNow();
    return QObject::eventFilter(watched, event);
}

} // namespace qm
