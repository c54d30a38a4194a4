/*
 * Keeps at most one scheduler call waiting for all followers, set for the earliest due time among
 * the visible ones. Changes to the followers or their visibility go through reschedule(), which
 * keeps, replaces or drops that call. When it fires, beat() calls the visible views that are due
 * and schedules again. A hidden view keeps its due time, so a missed one is due at once on its
 * return.
 */
#include "ui/kit/relative_time_ticker.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace qm {

namespace {

double seconds(std::chrono::seconds duration)
{
    return double(duration.count());
}

} // namespace

RelativeTimeTicker::RelativeTimeTicker(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler)
{
}

RelativeTimeTicker::~RelativeTimeTicker()
{
    // The waiting call captures `this`, so it must not outlive the ticker.
    if (m_call != 0)
        m_scheduler.cancel(m_call);
}

void RelativeTimeTicker::follow(QWidget *view, std::function<void()> beat)
{
    if (!view)
        return;
    m_followers.push_back({view, std::move(beat), m_scheduler.now() + seconds(interval)});
    view->installEventFilter(this);
    connect(view, &QObject::destroyed, this, [this](QObject *gone) { forget(gone); });
    reschedule();
}

void RelativeTimeTicker::hurry(const QWidget *view)
{
    const double soon = m_scheduler.now() + seconds(secondsInterval);
    for (Follower &follower : m_followers) {
        if (follower.view == view)
            follower.due = std::min(follower.due, soon);
    }
    reschedule();
}

void RelativeTimeTicker::forget(const QObject *view)
{
    // The view is already being destroyed, so only its address is compared. It must leave the list
    // before reschedule() asks the followers whether they are visible.
    std::erase_if(m_followers, [view](const Follower &follower) { return follower.view == view; });
    reschedule();
}

bool RelativeTimeTicker::eventFilter(QObject *watched, QEvent *event)
{
    // A card hidden with its tab or the panel, or shown again.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        reschedule();
    return QObject::eventFilter(watched, event);
}

void RelativeTimeTicker::reschedule()
{
    std::optional<double> next;
    for (const Follower &follower : m_followers) {
        if (follower.view->isVisible())
            next = std::min(next.value_or(follower.due), follower.due);
    }
    if (m_call != 0 && next && *next == m_callDue)
        return;
    if (m_call != 0)
        m_scheduler.cancel(std::exchange(m_call, 0));
    if (!next)
        return;
    m_callDue = *next;
    // An overdue beat waits 0, and rounding up keeps the call from firing before its due time.
    const double delay = std::max(0.0, *next - m_scheduler.now());
    m_call = m_scheduler.callAfter(std::chrono::milliseconds(qint64(std::ceil(delay * 1000))), [this] { beat(); });
}

void RelativeTimeTicker::beat()
{
    // This call is spent; cleared first, so that a reschedule() from a callback sets a new one.
    m_call = 0;
    const double now = m_scheduler.now();
    // The calls may hurry, follow or destroy views: they run after the list is settled.
    std::vector<std::function<void()>> due;
    for (Follower &follower : m_followers) {
        if (follower.view->isVisible() && follower.due <= now) {
            // Counted from now, so several missed intervals bring one call, not a burst.
            follower.due = now + seconds(interval);
            due.push_back(follower.beat);
        }
    }
    for (const std::function<void()> &call : due)
        call();
    reschedule();
}

} // namespace qm
