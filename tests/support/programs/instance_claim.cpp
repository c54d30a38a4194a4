// A stand-in for the sidebar application's launch, for the tests of launches at the
// same instant: it waits for the given start time (so that several claim within the
// same millisecond), claims the instance as the application does and, as the primary,
// prints "primary" and then "reopen" for every hand-over it receives, until its
// standard input closes. Any other launch ends with status 0 once it handed over.
// Arguments: lock path, channel name, start time in milliseconds since 1970.

#include "app/sidebar_instance_claim.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    const qint64 startAt = arguments.at(3).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < startAt)
        QThread::usleep(100);

    qm::SidebarInstanceClaim claim(arguments.at(1), arguments.at(2));
    if (!claim.isPrimary())
        return 0;
    say("primary\n");
    QObject::connect(&claim.channel(), &qm::RunningInstanceChannel::reopenRequested, [] { say("reopen\n"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
