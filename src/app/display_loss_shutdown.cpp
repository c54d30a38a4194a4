#include "app/display_loss_shutdown.h"

#include <QtCore/QString>

#include <atomic>
#include <thread>

namespace qm {

namespace {

std::atomic<DisplayLossShutdown *> g_armed{nullptr};
// Messages keep going to the earlier handler after disarm(), from any thread.
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
std::thread::id g_mainThread;

// What Qt 6's xcb platform warns just before it calls exit(): from its event processing
// ("The X11 connection broke (error 1). Did the X11 server die?") and from Xlib's I/O
// error handler ("The X11 connection broke: I/O error (code 1)").
bool isDisplayLoss(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

} // namespace

DisplayLossShutdown::DisplayLossShutdown(std::function<void()> steps) : m_steps(std::move(steps))
{
    g_mainThread = std::this_thread::get_id();
    g_armed.store(this);
    g_previousHandler.store(qInstallMessageHandler(&DisplayLossShutdown::handleMessage));
}

DisplayLossShutdown::~DisplayLossShutdown()
{
    disarm();
    qInstallMessageHandler(g_previousHandler.load());
}

void DisplayLossShutdown::disarm()
{
    DisplayLossShutdown *self = this;
    g_armed.compare_exchange_strong(self, nullptr);
}

void DisplayLossShutdown::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (const QtMessageHandler previous = g_previousHandler.load())
        previous(type, context, message);
    if (!isDisplayLoss(type, message) || std::this_thread::get_id() != g_mainThread)
        return;
    // Taken first: the steps run once, whatever they log.
    if (DisplayLossShutdown *armed = g_armed.exchange(nullptr))
        armed->m_steps();
}

} // namespace qm
