// CPU while the Codex focus service follows an idle Codex window over AT-SPI: the
// test stand-in for the Codex window (a Qt program of class "codex" with accessibility
// always on) in front on a private Xvfb with openbox, inside a private session bus whose
// accessibility bus starts on demand; nothing changes in the window, so only the
// 2-second fallback poll reads it. Reported: this process's CPU (all threads) and the
// window's, in percent of one core, over 20 seconds, and the polls that ran.
// Target: under 5 % of a core.

#include "desktop/codex/codex_database.h"
#include "desktop/codex/codex_focus_service.h"
#include "platform/atspi_application_accessibility.h"
#include "platform/x11_application_workspace.h"
#include "support/private_session_bus.h"
#include "support/xvfb_session.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace qm;

// Measures what an idle watched window costs by letting the real service poll a helper program and
// comparing CPU readings from before and after. The setup goes in stages, each needing the one
// before: accessibility switched on, the window started and visible to both workspace and
// accessibility, then the service's first read. A stage that fails skips the benchmark with a
// message. This process is read through getrusage and the helper through /proc, so the two shares
// are reported apart.
constexpr int measuredSeconds = 20;

// Keeps the last state from the service, which lets the setup check that the window was reported
// as frontmost.
class WindowSink : public CodexFocusSink {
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

// Runs the event loop until the condition holds, looking every 20 ms.
bool runUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    // Has no handler: its ticks wake WaitForMoreEvents, which could otherwise sleep past the
    // timeout when nothing else happens.
    QTimer tick;
    tick.start(20);
    while (!condition() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Asked once more, so a condition that came true in the last turn counts even if the time is
    // up.
    return condition();
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are summed apart: 1 s 600,000 us of user time and 0 s 700,000 us of
    // system time give 1 + 1.3 = 2.3.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// utime + stime of another process, from /proc/<pid>/stat.
double otherProcessCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or parentheses, so
    // splitting starts after the last one. The first field is then the state, the third of the
    // file, which puts utime (14th) at index 11 and stime (15th) at 12.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Both are in clock ticks: at 100 ticks a second, 250 ticks are 2.5 seconds.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

bool enableAccessibility()
{
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    // The Set method takes its value as a D-Bus variant, hence the QDBusVariant inside the
    // QVariant.
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                      QVariant::fromValue(QDBusVariant(true))});
    // The long timeout leaves room for the bus service to be started by this very call. An error
    // reply or a timeout gives false.
    return QDBusConnection::sessionBus().call(set, QDBus::Block, 20000).type() == QDBusMessage::ReplyMessage;
}

void IdlePolling(benchmark::State &state)
{
    if (!test::XvfbSession::isRunning()) {
        state.SkipWithError(test::XvfbSession::skipReason().toUtf8().constData());
        return;
    }
    if (!enableAccessibility()) {
        state.SkipWithError("no accessibility bus");
        return;
    }
    QProcess window;
    // Starts from this process's environment, so the helper inherits the private display and
    // session bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(QM_FAKE_CODEX_WINDOW), {});
    X11ApplicationWorkspace workspace(test::XvfbSession::displayName());
    auto accessibility = std::make_shared<AtspiApplicationAccessibility>();
    // The order matters: the process id is valid only once the program has started. Being
    // frontmost is not enough, as the window may show before its accessibility tree can be
    // reached.
    const bool ready = window.waitForStarted(10000) && runUntil([&] {
        const auto frontmost = workspace.frontmostApplication();
        return frontmost && frontmost->processIdentifier == window.processId()
            && accessibility->application(window.processId(), QDeadlineTimer(1000));
    });
    if (!ready) {
        state.SkipWithError("the Codex stand-in window did not come up");
        return;
    }

    QTemporaryDir folder;
    auto sink = std::make_unique<WindowSink>();
    // Taken before the sink is moved into the service. The move passes on ownership and leaves the
    // object in place, so the reference holds as long as the service keeps its sink.
    const WindowSink &seen = *sink;
    CodexFocusService::Dependencies d;
    d.workspace = &workspace;
    d.accessibility = accessibility;
    d.database = std::make_shared<const CodexDatabase>(folder.filePath(QStringLiteral("state_5.sqlite")));
    d.globalStatePath = folder.filePath(QStringLiteral("global-state.json"));
    d.homeDirectory = folder.path();
    d.diagnosticsFolder = folder.filePath(QStringLiteral("diagnostics"));
    CodexFocusService service(std::move(sink), std::move(d));
    service.start();
    // The first read must be over and the fallback timer running, or start-up work would count as
    // idle polling.
    if (!runUntil([&] { return seen.isFrontmost() && service.hasFallbackTimer() && !service.isReading(); })) {
        state.SkipWithError("the window was not read");
        return;
    }

    for (auto _ : state) {
        const int refreshes = service.refreshCount();
        const double ours = processCpuSeconds();
        const double theirs = otherProcessCpuSeconds(window.processId());
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(measuredSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        // The real elapsed time is used because the timer may fire late. With 0.4 s of CPU over 20
        // s the result is 2 percent.
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        state.counters["ours_cpu_percent"] = 100 * (processCpuSeconds() - ours) / seconds;
        state.counters["window_cpu_percent"] = 100 * (otherProcessCpuSeconds(window.processId()) - theirs) / seconds;
        state.counters["polls"] = service.refreshCount() - refreshes;
    }
    // Ends the polling before the window it reads is closed.
    service.stop();
    window.terminate();
    window.waitForFinished(10000);
}
// One iteration is enough, as its length is fixed, and the counters are overwritten by each pass.
BENCHMARK(IdlePolling)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Comes first, so that the display, the application and the helper all start within the
    // private session bus.
    qm::test::reexecuteInPrivateSessionBus(argc, argv);
    qm::test::XvfbSession::startShared();
    int result = 0;
    {
        // The inner block destroys the application before the display and the bus folder are
        // removed.
        QCoreApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    qm::test::XvfbSession::stopShared();
    qm::test::removePrivateSessionBusFolder();
    return result;
}
