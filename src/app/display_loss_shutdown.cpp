#include "app/display_loss_shutdown.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace qm {

namespace {

std::atomic<DisplayLossShutdown *> g_armed{nullptr};
// Messages keep going to the earlier handler after disarm(), from any thread.
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
// Read by filterCategory, which Qt runs under its registry lock on whatever thread makes a
// category.
std::atomic<QLoggingCategory::CategoryFilter> g_previousFilter{nullptr};
// Whether the logging rules show the default category's warnings: this lets them all
// through, and passes on only those.
std::atomic<bool> g_defaultWarningsShown{true};
std::thread::id g_mainThread;

bool isDefaultCategory(const char *name)
{
    return !name || std::strcmp(name, "default") == 0;
}

// Runs under Qt's registry lock for every category, as it is made and whenever the rules
// change: the rules decide first.
void filterCategory(QLoggingCategory *category)
{
    if (const QLoggingCategory::CategoryFilter previous = g_previousFilter.load())
        previous(category);
    if (!isDefaultCategory(category->categoryName()))
        return;
    g_defaultWarningsShown.store(category->isWarningEnabled());
    category->setEnabled(QtWarningMsg, true);
}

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
    // Our filter runs over every category inside installFilter, and over a category made
    // on another thread right after: the filter before it must be known by then, or those
    // categories miss its rules. Taking it out first (Qt's default stands in meanwhile)
    // hands it over before ours can run.
    g_previousFilter.store(QLoggingCategory::installFilter(nullptr));
    QLoggingCategory::installFilter(&filterCategory);
}

DisplayLossShutdown::~DisplayLossShutdown()
{
    disarm();
    QLoggingCategory::installFilter(g_previousFilter.load());
    g_previousFilter.store(nullptr);
    qInstallMessageHandler(g_previousHandler.load());
}

void DisplayLossShutdown::disarm()
{
    DisplayLossShutdown *self = this;
    g_armed.compare_exchange_strong(self, nullptr);
}

void DisplayLossShutdown::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool hiddenByRules =
        type == QtWarningMsg && isDefaultCategory(context.category) && !g_defaultWarningsShown.load();
    const QtMessageHandler previous = g_previousHandler.load();
    if (previous && !hiddenByRules)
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
