#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <functional>

namespace qm {

class ThemeManager;

// Runs a view's refresh once per event-loop turn however many changes asked for it in
// that turn: a burst of theme settings restyles a view once.
class CoalescedRefresh : public QObject {
    Q_OBJECT
public:
    CoalescedRefresh(std::function<void()> refresh, QObject *parent);

    void schedule();
    // Also refresh whenever the theme or an appearance setting changes.
    void followTheme(const ThemeManager &manager);
    bool isPending() const { return m_timer.isActive(); }

private:
    std::function<void()> m_refresh;
    QTimer m_timer;
};

} // namespace qm
