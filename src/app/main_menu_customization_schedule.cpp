/*
 * Runs one callback as a chain of delayed steps, each asking for the next only after its pass has
 * returned. The chain is ended by number, not by stopping timers: schedule() and cancel() raise
 * the generation, and a step that wakes with an older one returns without running the pass.
 */
#include "app/main_menu_customization_schedule.h"

#include <QtCore/QTimer>

#include <array>

namespace qm {

using namespace std::chrono_literals;

const std::array<std::chrono::milliseconds, 5> &MainMenuCustomizationSchedule::delays()
{
    static const std::array<std::chrono::milliseconds, 5> values{0ms, 50ms, 200ms, 1000ms, 3000ms};
    return values;
}

void MainMenuCustomizationSchedule::timerSleep(std::chrono::milliseconds delay, QObject *context,
                                                std::function<void()> then)
{
    QTimer::singleShot(delay, context, std::move(then));
}

MainMenuCustomizationSchedule::MainMenuCustomizationSchedule(std::function<void()> pass, Sleep sleep, QObject *parent)
    : QObject(parent), m_pass(std::move(pass)), m_sleep(std::move(sleep))
{
}

void MainMenuCustomizationSchedule::schedule()
{
    // Captured by value in each step, so a run keeps its own number while the member moves on.
    const quint64 generation = ++m_generation;
    m_pending = true;
    // Even the first pass runs from the event loop, never inside the caller.
    m_sleep(delays().front(), this, [this, generation] { step(generation, 0); });
}

void MainMenuCustomizationSchedule::cancel()
{
    ++m_generation;
    m_pending = false;
}

void MainMenuCustomizationSchedule::step(quint64 generation, std::size_t index)
{
    if (generation != m_generation)
        return;
    m_pass();
    // The pass may have started a new run (or cancelled this one).
    if (generation != m_generation)
        return;
    // After the fifth pass the index goes from 4 to 5, the size of the list, and the run ends.
    if (++index == delays().size()) {
        m_pending = false;
        return;
    }
    m_sleep(delays()[index], this, [this, generation, index] { step(generation, index); });
}

} // namespace qm
