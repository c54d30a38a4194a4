// The Codex window read as the Codex focus service reads it, from JSON trees shaped
// like a Codex window (a sidebar of projects and chats, a header, a long conversation of
// static texts, the composer and its pop-ups).
// Classify/2000 and Classify/20000: the classification of a window with that many
// labels; the walk ends after 2,000 elements, so the big one costs the same. Target:
// <= 300 ms each.
// RefreshMainThread: a click into the 2,000-label window, read and handed to the store;
// the time is what the main thread spends per refresh (the window number, the request,
// handing it to the worker, taking the result back and applying it), measured as the
// main thread's CPU time. Target: <= 2 ms.

#include "base/scheduler.h"
#include "desktop/codex/codex_database.h"
#include "desktop/codex/codex_focus_service.h"
#include "desktop/codex/codex_window_classification.h"
#include "platform/json_accessible_element.h"
#include "support/fake_application_accessibility.h"
#include "support/fake_application_workspace.h"
#include "support/fake_desktop_pointer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

using namespace qm;

// Builds JSON window trees with a chosen number of labels and reads them in two ways. Classify
// hands a parsed window straight to the classifier, while RefreshMainThread drives a whole
// CodexFocusService over fakes, from a click to the result in its sink. ImmediateScheduler turns
// the service's short delays into event loop turns and drops the long ones, so the timed refreshes
// follow from clicks. Refreshes are timed by a per-thread CPU clock, which leaves out the worker's
// share and the waiting.
constexpr qint64 codexProcess = 7;

QJsonArray rect(double x, double y, double width, double height)
{
    return {x, y, width, height};
}

QJsonObject text(const QString &value, const QJsonArray &frame)
{
    return {{QStringLiteral("role"), QStringLiteral("AXStaticText")}, {QStringLiteral("value"), value},
            {QStringLiteral("frame"), frame}};
}

QJsonObject group(const QJsonArray &children, const QJsonArray &frame)
{
    return {{QStringLiteral("role"), QStringLiteral("AXGroup")}, {QStringLiteral("frame"), frame},
            {QStringLiteral("children"), children}};
}

// An application whose focused window holds `labels` static texts.
QByteArray codexWindow(int labels)
{
    // Counts the labels made so far. The sidebar takes at most 5 * (1 + 5 * 2) = 55 and the
    // conversation gets the rest: for 2,000 labels that is 1,945, or 194 full turns and one of
    // five lines. The header's own text comes on top and is not counted.
    int made = 0;
    QJsonArray sidebar;
    for (int project = 0; project < 5 && made < labels; ++project) {
        // A project block is 170 high: its five rows start 24 below the top and end at 24 + 5 * 28
        // = 164, so blocks do not overlap.
        const double top = 80 + project * 170;
        sidebar.append(text(QStringLiteral("project%1").arg(project), rect(16, top, 90, 18)));
        ++made;
        // A chat row adds two labels, a title and an age, so it is made only when both still fit;
        // a single label left over goes to the conversation.
        for (int chat = 0; chat < 5 && made + 2 <= labels; ++chat) {
            const double rowTop = top + 24 + chat * 28;
            // One row in the tree is selected, chat 2 of project 1. The header built below repeats
            // that chat title and project name, so these must be changed together.
            QJsonObject row{{QStringLiteral("role"), QStringLiteral("AXRow")},
                            {QStringLiteral("frame"), rect(8, rowTop, 244, 28)},
                            {QStringLiteral("selected"), project == 1 && chat == 2},
                            {QStringLiteral("children"),
                             QJsonArray{text(QStringLiteral("Chat %1 of project %2").arg(chat).arg(project),
                                             rect(24, rowTop + 5, 150, 18)),
                                        text(QStringLiteral("%1h").arg(chat + 1), rect(220, rowTop + 5, 20, 18))}}};
            sidebar.append(row);
            made += 2;
        }
    }
    QJsonArray conversation;
    // The inner loop advances the count, and both loops test it, so the last turn is cut short at
    // exactly the requested number. All turns share the same coordinates; they differ in text and
    // not in position.
    for (int turn = 0; made < labels; ++turn) {
        QJsonArray paragraphs;
        for (int line = 0; line < 10 && made < labels; ++line, ++made)
            paragraphs.append(text(QStringLiteral("Turn %1, line %2: the parser now keeps its tokens").arg(turn).arg(line),
                                   rect(300, 100 + line * 20, 900, 18)));
        conversation.append(group(paragraphs, rect(300, 100, 1000, 220)));
    }
    // The pop-ups carry a title instead of a value and have no frame. They do not count towards
    // the labels.
    QJsonArray popups;
    for (const char *title : {"gpt-5-codex", "High", "Full access", "Work locally", "feature/login"})
        popups.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("AXPopUpButton")},
                                  {QStringLiteral("title"), QString::fromLatin1(title)}});
    const QJsonObject composer = group(
        {group({QJsonObject{{QStringLiteral("role"), QStringLiteral("AXTextArea")},
                            {QStringLiteral("value"), QStringLiteral("Keep the old tokens too")}}},
               rect(300, 760, 1000, 50)),
         group(popups, rect(300, 820, 1000, 40))},
        rect(300, 760, 1000, 120));
    const QJsonObject window{
        {QStringLiteral("id"), QStringLiteral("w")},
        {QStringLiteral("role"), QStringLiteral("AXWindow")},
        {QStringLiteral("frame"), rect(0, 0, 1400, 900)},
        {QStringLiteral("windowNumber"), 4211},
        {QStringLiteral("children"),
         QJsonArray{group(sidebar, rect(0, 56, 260, 844)),
                    group({text(QStringLiteral("Chat 2 of project 1"), rect(300, 16, 180, 22)),
                           QJsonObject{{QStringLiteral("role"), QStringLiteral("AXButton")},
                                       {QStringLiteral("title"), QStringLiteral("project1")},
                                       {QStringLiteral("frame"), rect(490, 14, 80, 26)}}},
                          rect(260, 0, 1140, 56)),
                    group(conversation, rect(300, 80, 1000, 660)), composer}}};
    // The focused window is named by the id given to the window above, so the two strings must
    // stay equal.
    const QJsonObject application{{QStringLiteral("role"), QStringLiteral("AXApplication")},
                                  {QStringLiteral("focusedWindow"), QStringLiteral("w")},
                                  {QStringLiteral("children"), QJsonArray{window}}};
    return QJsonDocument(application).toJson(QJsonDocument::Compact);
}

void Classify(benchmark::State &state)
{
    // Parsing and finding the window happen before the loop, so the classification alone is timed.
    const AccessibleElementPointer application = JsonAccessibleElement::parse(codexWindow(int(state.range(0))));
    const auto window = std::get<AccessibleElementPointer>(application->attribute(QStringLiteral("AXFocusedWindow")).value);
    for (auto _ : state) {
        // The point lies in the row of chat 0 of project 1: that block starts at 80 + 170 = 250
        // and the row covers y from 274 to 302. It is not the selected row, which starts at 330.
        const WindowClassification result = CodexWindowClassifier::classify(*window, nullptr, QPointF(50, 300));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(Classify)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The clock counts the CPU time of the calling thread and stands still while it sleeps. A single
// reading means little; subtract two taken on the same thread.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Delays under a second come due on the next turn of the event loop; the two-second
// poll never does.
class ImmediateScheduler : public Scheduler {
public:
    ImmediateScheduler() { m_clock.start(); }
    double now() const override { return double(m_clock.nsecsElapsed()) / 1e9; }
    CallID callAfter(std::chrono::milliseconds delay, std::function<void()> call) override
    {
        const CallID id = ++m_lastID;
        // The caller still gets a fresh id, but nothing is stored, so the call never runs and
        // cancelling it has no effect.
        if (delay >= std::chrono::seconds(1))
            return id;
        m_calls.insert(id, std::move(call));
        // The timer carries the id and not the call, so cancelling needs no access to the timer.
        // With m_context as receiver, a pending timer is dropped when the scheduler is destroyed.
        QTimer::singleShot(0, &m_context, [this, id] {
            // take removes the entry before the call runs, so the call may schedule or cancel
            // others freely. A cancelled id yields an empty function, which is skipped.
            if (std::function<void()> due = m_calls.take(id))
                due();
        });
        return id;
    }
    void cancel(CallID id) override { m_calls.remove(id); }

private:
    QObject m_context;
    QElapsedTimer m_clock;
    CallID m_lastID = 0;
    QHash<CallID, std::function<void()>> m_calls;
};

// Keeps the last state handed over and gives it back when the service asks. It counts nothing
// itself: the benchmark reads the number of refreshes from the service.
class CountingSink : public CodexFocusSink {
public:
    void updateDesktopState(bool frontmost, const std::optional<CodexWindowContext> &context, const QString &) override
    {
        m_frontmost = frontmost;
        m_window = context;
    }
    void updateDiagnostics(bool, const QString &) override {}
    std::optional<CodexWindowContext> focusedWindow() const override { return m_window; }
    bool isFrontmost() const override { return m_frontmost; }
    bool isDemoModeEnabled() const override { return false; }

private:
    bool m_frontmost = false;
    std::optional<CodexWindowContext> m_window;
};

void RefreshMainThread(benchmark::State &state)
{
    QTemporaryDir folder;
    auto accessibility = std::make_shared<test::FakeApplicationAccessibility>();
    accessibility->setTree(codexProcess, codexWindow(2000));
    test::FakeApplicationWorkspace workspace;
    test::FakeDesktopPointer pointer;
    CodexFocusService::Dependencies d;
    d.workspace = &workspace;
    d.accessibility = accessibility;
    d.pointer = &pointer;
    // This path and the ones below lie in the fresh temporary folder, where the benchmark puts no
    // files, so the user's own Codex data plays no part.
    d.database = std::make_shared<const CodexDatabase>(folder.filePath(QStringLiteral("state_5.sqlite")));
    d.scheduler = std::make_shared<ImmediateScheduler>();
    d.globalStatePath = folder.filePath(QStringLiteral("global-state.json"));
    d.homeDirectory = folder.path();
    d.diagnosticsFolder = folder.filePath(QStringLiteral("diagnostics"));
    CodexFocusService service(std::make_unique<CountingSink>(), std::move(d));
    service.start();
    workspace.bringToFront(test::runningApplication(CodexFocusService::applicationID, codexProcess));
    // Waits for both the count and the end of any read, so that no work of one iteration spills
    // into the next. WaitForMoreEvents sleeps between events, so the wait adds hardly any CPU
    // time.
    const auto settle = [&](int refreshes) {
        while (service.refreshCount() < refreshes || service.isReading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // Lets the refresh caused by bringing the window to the front finish before the first
    // measurement.
    settle(1);
    for (auto _ : state) {
        // Taken before the click, since the click may already start the refresh that is being
        // waited for.
        const int next = service.refreshCount() + 1;
        const double before = threadCpuSeconds();
        pointer.click(QPoint(50, 300));
        settle(next);
        state.SetIterationTime(threadCpuSeconds() - before);
    }
    // Stopped while the fake workspace and pointer, which the service holds by raw pointer, still
    // exist.
    service.stop();
}
BENCHMARK(RefreshMainThread)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
