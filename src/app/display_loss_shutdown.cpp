#include "app/display_loss_shutdown.h"

#include <QtCore/QString>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace qm {

namespace {

std::atomic<DisplayLossShutdown *> g_armed{nullptr};
// Messages keep going to the earlier handler after disarm(), from any thread.
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
std::thread::id g_mainThread;

} // namespace

// What Qt 6's xcb platform warns, in the default category, just before it calls exit():
// from its event processing ("The X11 connection broke (error 1). Did the X11 server
// die?") and from Xlib's I/O error handler ("The X11 connection broke: I/O error (code 1)").
bool DisplayLossShutdown::isDisplayLoss(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void DisplayLossShutdown::endProcess()
{
    std::fflush(nullptr);
    ::_exit(1);
}

DisplayLossShutdown::DisplayLossShutdown(std::function<void()> steps, std::function<void()> end)
    : m_steps(std::move(steps)), m_end(std::move(end))
{
    g_mainThread = std::this_thread::get_id();
    g_armed.store(this);
    g_previousHandler.store(qInstallMessageHandler(&DisplayLossShutdown::handleMessage));
    // After the handler: a warning the rules hide never reaches the one before.
    m_defaultWarnings.emplace();
}

DisplayLossShutdown::~DisplayLossShutdown()
{
    disarm();
    m_defaultWarnings.reset();
    qInstallMessageHandler(g_previousHandler.load());
}

void DisplayLossShutdown::disarm()
{
    DisplayLossShutdown *self = this;
    g_armed.compare_exchange_strong(self, nullptr);
}

void DisplayLossShutdown::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QtMessageHandler previous = g_previousHandler.load();
    if (previous && DefaultWarningsPassage::shownByRules(type, context))
        previous(type, context, message);
    if (!isDisplayLoss(type, message) || std::this_thread::get_id() != g_mainThread)
        return;
    // Taken first: the steps run once, whatever they log.
    if (DisplayLossShutdown *armed = g_armed.exchange(nullptr)) {
        armed->m_steps();
        armed->m_end();
    }
}

} // namespace qm
