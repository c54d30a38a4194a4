/*
 * Turns requests into one deferred call through a zero-interval, single-shot timer, so the refresh
 * runs from the event loop and not inside schedule().
 */
#include "ui/kit/coalesced_refresh.h"

#include "ui/theme/theme_manager.h"

namespace qm {

CoalescedRefresh::CoalescedRefresh(std::function<void()> refresh, QObject *parent)
    : QObject(parent), m_refresh(std::move(refresh))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_refresh(); });
}

void CoalescedRefresh::schedule()
{
    // Restarting a running timer still leaves one timeout pending.
    m_timer.start();
}

void CoalescedRefresh::followTheme(const ThemeManager &manager)
{
    connect(&manager, &ThemeManager::changed, this, &CoalescedRefresh::schedule);
    connect(&manager, &ThemeManager::currentChanged, this, &CoalescedRefresh::schedule);
}

} // namespace qm
