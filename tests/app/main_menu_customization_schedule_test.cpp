/*
 * Drives the menu customization schedule with a clock moved by hand and checks the exact times of
 * its passes. The schedule asks the injected sleep function for its waits, the fake keeps them as
 * pending entries, and advanceTo() runs those that are due, which may in turn add further ones.
 */
#include "app/main_menu_customization_schedule.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>

#include <map>

namespace qm {
namespace {

using namespace std::chrono_literals;

// A clock that the test moves: sleeps become entries that fire when it passes them.
class FakeSleeper {
public:
    MainMenuCustomizationSchedule::Sleep sleep()
    {
        return [this](std::chrono::milliseconds delay, QObject *context, std::function<void()> then) {
            // The sequence number lets sleeps due at the same moment run in the order they were
            // asked for, and keeps keys unique; emplace() would drop an entry whose key exists.
            m_pending.emplace(std::make_pair(m_now + delay, m_sequence++), Entry{QPointer<QObject>(context), std::move(then)});
        };
    }
    void advanceTo(std::chrono::milliseconds time)
    {
        while (!m_pending.empty() && m_pending.begin()->first.first <= time) {
            // Taken out before it runs, since then() may add entries. The clock first moves to the
            // entry's own time, so a sleep begun there counts from that moment and not from the
            // target.
            auto entry = m_pending.extract(m_pending.begin());
            m_now = entry.key().first;
            if (entry.mapped().context)
                entry.mapped().then();
        }
        m_now = time;
    }
    std::chrono::milliseconds now() const { return m_now; }

private:
    struct Entry {
        QPointer<QObject> context;
        std::function<void()> then;
    };
    std::chrono::milliseconds m_now{0};
    int m_sequence = 0;
    std::map<std::pair<std::chrono::milliseconds, int>, Entry> m_pending;
};

QList<qint64> counts(const std::vector<std::chrono::milliseconds> &times)
{
    QList<qint64> result;
    for (auto t : times)
        result.append(t.count());
    return result;
}

TEST(MainMenuCustomizationSchedule, FivePassesCountedFromThePreviousAndRestartedByANewRun)
{
    FakeSleeper clock;
    std::vector<std::chrono::milliseconds> passes;
    MainMenuCustomizationSchedule schedule([&] { passes.push_back(clock.now()); }, clock.sleep());

    schedule.schedule();
    EXPECT_TRUE(passes.empty()) << "the first pass runs from the event loop";
    clock.advanceTo(10s);
    // The waits are 0, 50, 200, 1000 and 3000 ms, each added to the pass before: 50 + 200 = 250,
    // then 1250, then 4250.
    EXPECT_EQ(counts(passes), QList<qint64>({0, 50, 250, 1250, 4250}));
    EXPECT_FALSE(schedule.isPending());

    // Two activations within a second: the first run stops, the second starts over.
    passes.clear();
    clock.advanceTo(20s);
    schedule.schedule();
    clock.advanceTo(20s + 300ms);
    schedule.schedule();
    clock.advanceTo(40s);
    // The first run gets as far as 20250; its next pass, due at 21250, is missing because the run
    // begun at 20300 replaced it. That one makes all five passes, the last at 20300 + 4250 =
    // 24550.
    EXPECT_EQ(counts(passes), QList<qint64>({20000, 20050, 20250, 20300, 20350, 20550, 21550, 24550}));

    passes.clear();
    schedule.schedule();
    schedule.cancel();
    clock.advanceTo(50s);
    EXPECT_TRUE(passes.empty());
}

} // namespace
} // namespace qm
