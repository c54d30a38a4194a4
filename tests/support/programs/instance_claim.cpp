// A stand-in for the sidebar application's launch, for the tests of launches at the
// same instant: it prints "ready" and waits for a byte on its standard input (the test
// sends it to all launches once all are ready, so that they claim together), claims the
// instance as the application does and, as the primary, prints "primary" and then
// "reopen" for every hand-over it receives, until its standard input closes. Any other
// launch ends with status 0 once it handed over.
// Arguments: lock path, channel name.

#include "app/sidebar_instance_claim.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>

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
    if (arguments.size() != 3)
        return 2;
    say("ready\n");
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1)
        return 2;

    qm::SidebarInstanceClaim claim(arguments.at(1), arguments.at(2));
    if (!claim.isPrimary())
        return 0;
    say("primary\n");
    QObject::connect(&claim.channel(), &qm::RunningInstanceChannel::reopenRequested, [] { say("reopen\n"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
