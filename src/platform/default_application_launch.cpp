/*
 * Runs xdg-open on a file as a child process and turns its fate into one outcome for the caller.
 * Three handlers of the process can report: a failed start, the end of the opener, and a timer set
 * at its start that takes a still running opener for a success. They share one callback slot,
 * which the first report delivered empties, so later ones find nothing to call. The process object
 * is deleted by the handler of the failed start or of the end.
 */
#include "platform/default_application_launch.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <memory>
#include <utility>

namespace qm {

namespace {

const QString opener = QStringLiteral("xdg-open");

QString failureText(const QString &filePath, const QString &reason)
{
    return QStringLiteral("Could not open ") + QFileInfo(filePath).fileName() + QStringLiteral(": ") + reason
           + u'.';
}

// xdg-open's documented exit codes.
QString exitReason(int exitCode, QProcess::ExitStatus status)
{
    if (status == QProcess::CrashExit)
        return opener + QStringLiteral(" stopped unexpectedly");
    switch (exitCode) {
    case 2: return QStringLiteral("the file does not exist");
    case 3: return QStringLiteral("no application is set up for this type of file");
    case 4: return QStringLiteral("the desktop could not open it");
    case 5: return QStringLiteral("the file cannot be read");
    default: break;
    }
    return opener + QStringLiteral(" failed (exit status ") + QString::number(exitCode) + u')';
}

} // namespace

void launchDefaultApplication(const QString &filePath, const QString &searchPath, OpenOutcome done,
                              std::chrono::milliseconds handOver)
{
    // Told once, and never from inside this call (a failed start may be known at once).
    auto pending = std::make_shared<OpenOutcome>(std::move(done));
    // The slot is emptied before the outcome runs, so a second report does nothing; an empty
    // `done` is skipped by the same test.
    const auto report = [pending](const std::optional<QString> &failure) {
        QTimer::singleShot(0, QCoreApplication::instance(), [pending, failure] {
            if (OpenOutcome outcome = std::exchange(*pending, {}))
                outcome(failure);
        });
    };
    // With an empty list findExecutable would search the process's own PATH instead.
    const QString program = QStandardPaths::findExecutable(opener, searchPath.split(u':', Qt::SkipEmptyParts));
    if (program.isEmpty()) {
        report(failureText(filePath, opener + QStringLiteral(" is not installed")));
        return;
    }
    // No parent: QProcess's destructor would end the application xdg-open runs when the
    // program quits. It deletes itself once the opener has ended.
    auto *process = new QProcess;
    process->setProgram(program);
    // Passed as a list without a shell, so spaces and quotes in the path arrive unchanged.
    process->setArguments({filePath});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report, filePath](QProcess::ProcessError error) {
        // A crash comes through `finished` too.
        if (error != QProcess::FailedToStart)
            return;
        // A process that failed to start never emits `finished`, so this handler has to delete it.
        report(failureText(filePath, opener + QStringLiteral(" could not be started")));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report, filePath](int exitCode, QProcess::ExitStatus status) {
                         const bool opened = status == QProcess::NormalExit && exitCode == 0;
                         report(opened ? std::nullopt : std::optional(failureText(filePath, exitReason(exitCode, status))));
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::started, process, [process, report, handOver] {
        // The process is the timer's context, so deleting it cancels the timer. With 2000 ms, an
        // opener that exits with 3 after 300 ms is told as a failure; one that does so after 5 s
        // was already told as a success.
        QTimer::singleShot(handOver, process, [report] { report(std::nullopt); });
    });
    // Started last, because a failed start may be signalled before start() returns.
    process->start();
}

} // namespace qm
