#pragma once

// Runs the main-menu customisation pass a few times after launch and after every
// activation, since the menu may be rebuilt behind our back in the first seconds: at
// once, then after 50 ms, 200 ms, 1 s and 3 s, each delay counted from the end of the
// previous pass (so about 0, 0.05, 0.25, 1.25 and 4.25 s). A new run cancels the
// pending one.

#include <QtCore/QObject>

#include <array>
#include <chrono>
#include <functional>

namespace qm {

class MainMenuCustomizationSchedule : public QObject {
    Q_OBJECT
public:
    // Calls `then` on `context`'s thread after `delay`, unless `context` is gone by then.
    using Sleep = std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()> then)>;

    static const std::array<std::chrono::milliseconds, 5> &delays();
    // A single-shot QTimer.
    static void timerSleep(std::chrono::milliseconds delay, QObject *context, std::function<void()> then);

    explicit MainMenuCustomizationSchedule(std::function<void()> pass, Sleep sleep = timerSleep,
                                           QObject *parent = nullptr);

    // Cancels the pending run and starts a new one from the first pass.
    void schedule();
    void cancel();
    bool isPending() const { return m_pending; }

private:
    void step(quint64 generation, std::size_t index);

    std::function<void()> m_pass;
    Sleep m_sleep;
    quint64 m_generation = 0;
    bool m_pending = false;
};

} // namespace qm
