/*
 * Holds back Qt's messages while the display is being opened, so that a failed start is told in
 * one line. The constructor puts handleMessage() in place, and messages collect in g_held.
 * finish() restores the earlier handler and replays them to it in order; a fatal message or a lost
 * connection goes to fail() instead, which writes the line and calls m_end.
 */
#include "app/display_opening.h"

#include "app/display_loss_shutdown.h"
#include "base/standard_error.h"

#include <QtCore/QList>

#include <cstring>
#include <mutex>
#include <utility>

namespace qm {

namespace {

// Owns copies, because a QMessageLogContext only points at strings that need not outlive the
// handler's call.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

DisplayOpening *g_opening = nullptr;
QtMessageHandler g_previousHandler = nullptr;
// Threads Qt starts while it opens the display may log too.
std::mutex g_heldMutex;
QList<HeldMessage> g_held;

bool isPlatformCategory(const char *category)
{
    return category && std::strncmp(category, "qt.qpa", 6) == 0;
}

} // namespace

DisplayOpening::DisplayOpening(std::function<void()> end) : m_end(std::move(end))
{
    // Set before the handler goes in: a message arriving at once would otherwise find no opening
    // and a g_previousHandler not yet assigned.
    g_opening = this;
    g_held.clear();
    g_previousHandler = qInstallMessageHandler(&DisplayOpening::handleMessage);
    // After the handler: a warning the rules hide never reaches the one before.
    m_defaultWarnings.emplace();
    m_connectionLoss.emplace(&DisplayOpening::handleConnectionLoss);
}

DisplayOpening::~DisplayOpening()
{
    finish();
}

void DisplayOpening::finish()
{
    if (g_opening != this)
        return;
    m_connectionLoss.reset();
    m_defaultWarnings.reset();
    qInstallMessageHandler(g_previousHandler);
    QList<HeldMessage> held;
    {
        // A thread already in handleMessage() either adds its message before this swap, or finds
        // g_opening null afterwards and forwards it itself.
        const std::lock_guard lock(g_heldMutex);
        g_opening = nullptr;
        held = std::exchange(g_held, {});
    }
    for (const HeldMessage &message : held) {
        // constData() of a null QByteArray is an empty string, so a missing field has to be turned
        // back into a null pointer.
        const auto text = [](const QByteArray &bytes) { return bytes.isNull() ? nullptr : bytes.constData(); };
        const QMessageLogContext context(text(message.file), message.line, text(message.function),
                                         text(message.category));
        if (g_previousHandler)
            g_previousHandler(message.type, context, message.text);
        else
            qt_message_output(message.type, context, message.text);
    }
}

QByteArray DisplayOpening::failureLine(const QStringList &platformWarnings, const QString &display)
{
    QString reason;
    if (!platformWarnings.isEmpty())
        reason = platformWarnings.first().simplified();
    // Also reached when the first warning was only white space. Without warnings and with display
    // ":5", the line ends in "could not open display :5".
    if (reason.isEmpty())
        reason = display.isEmpty() ? QStringLiteral("could not open a display (DISPLAY is not set)")
                                   : QStringLiteral("could not open display ") + display;
    return QByteArrayLiteral("Quillmarsh: cannot start: ") + reason.toLocal8Bit() + '\n';
}

void DisplayOpening::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    std::unique_lock lock(g_heldMutex);
    DisplayOpening *opening = g_opening;
    if (!opening) {
        lock.unlock();
        if (g_previousHandler)
            g_previousHandler(type, context, message);
        return;
    }
    // Tested before the rules' filter, so a hidden display-loss warning still counts. This message
    // is not held itself: fail() looks for its reason among the earlier ones.
    if (type == QtFatalMsg || DisplayLossShutdown::isDisplayLoss(type, message)) {
        opening->fail();
        return;
    }
    if (!DefaultWarningsPassage::shownByRules(type, context))
        return;
    const auto bytes = [](const char *text) { return text ? QByteArray(text) : QByteArray(); };
    g_held.append({type, bytes(context.category), bytes(context.file), bytes(context.function), context.line, message});
}

// Xlib found the connection broken before Qt's own handler, and its warning, were in place.
void DisplayOpening::handleConnectionLoss()
{
    const std::lock_guard lock(g_heldMutex);
    if (g_opening)
        g_opening->fail();
}

// With the held messages' lock taken: no other thread's message comes between.
void DisplayOpening::fail()
{
    QStringList platformWarnings;
    for (const HeldMessage &held : std::as_const(g_held)) {
        if (held.type != QtDebugMsg && held.type != QtInfoMsg && isPlatformCategory(held.category.constData()))
            platformWarnings.append(held.text);
    }
    writeToStandardError(failureLine(platformWarnings, qEnvironmentVariable("DISPLAY")));
    // Runs with the lock held, so it must not log through Qt: handleMessage() would wait for the
    // same lock.
    m_end();
}

} // namespace qm
