/*
 * Wraps a Google Benchmark run in a Qt application, with a hook on either side. The platform and
 * the message handler are set before the application is constructed, since its startup already
 * uses both.
 */
#include "support/widget_bench_main.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace qm {

int runWidgetBenchmarks(int &argc, char **argv, const std::function<void()> &beforeRun,
                        const std::function<void()> &beforeExit)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Qt and the benchmark library have removed their own options by now; anything left ends the
    // run before `beforeRun` builds fixtures.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (beforeRun)
        beforeRun();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace qm
