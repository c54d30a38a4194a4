#include "api/compiler_api_service.h"

#include "api/compiler_api_connection.h"
#include "api/compiler_api_listener.h"
#include "api/compiler_api_router.h"
#include "api/compiler_api_token.h"
#include "models/json_coding.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

namespace qm {

namespace {

// Request threads mostly wait for the main thread or for child processes of a body
// builder, so allow more of them than there are cores.
constexpr int requestThreadCount = 16;

std::optional<QString> readTokenFile()
{
    return CompilerAPIToken::loadOrCreate();
}

} // namespace

CompilerAPIService::CompilerAPIService(std::shared_ptr<CompilerAPIResponder> responder, quint16 port,
                                       QString serviceMode, TokenProvider requiredToken,
                                       StatusHandler onStatusChange, QObject *parent)
    : QObject(parent),
      m_responder(std::move(responder)),
      m_serviceMode(std::move(serviceMode)),
      m_requiredToken(requiredToken ? std::move(requiredToken) : TokenProvider(readTokenFile)),
      m_onStatusChange(std::move(onStatusChange)),
      m_port(port)
{
    m_thread.setObjectName(QStringLiteral("quillmarsh.compiler-api"));
    m_requestPool.setMaxThreadCount(requestThreadCount);
    m_listener = new CompilerAPIListener(
        [this](CompilerAPIConnection *connection, const QByteArray &received) { handleRequest(connection, received); });
    m_listener->moveToThread(&m_thread);
}

CompilerAPIService::~CompilerAPIService()
{
    {
        // Requests waiting for this thread, which will not answer any more, give up now.
        const std::lock_guard lock(m_dispatchMutex);
        m_shuttingDown = true;
        for (PendingBody *pending : m_pendingBodies) {
            const std::lock_guard pendingLock(pending->mutex);
            pending->cancelled = true;
            pending->condition.notify_one();
        }
    }
    m_requestPool.waitForDone();
    if (m_thread.isRunning()) {
        // The listener and its connections are deleted on their own thread.
        QMetaObject::invokeMethod(m_listener, [this] { delete m_listener; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    } else {
        delete m_listener;
    }
}

void CompilerAPIService::start()
{
    if (m_hasListener.exchange(true))
        return;
    if (!m_thread.isRunning())
        m_thread.start();
    report(QStringLiteral("Starting..."), std::nullopt);
    QMetaObject::invokeMethod(m_listener, [this] { openListener(); }, Qt::QueuedConnection);
}

void CompilerAPIService::stop()
{
    if (m_thread.isRunning())
        QMetaObject::invokeMethod(m_listener, [this] { m_listener->close(); }, Qt::BlockingQueuedConnection);
    m_hasListener = false;
    report(QStringLiteral("Stopped"), std::nullopt);
}

void CompilerAPIService::openListener()
{
    if (m_listener->isListening())
        return;
    if (!m_listener->listen(QHostAddress(QHostAddress::LocalHost), m_port.load())) {
        const QString error = m_listener->errorString();
        // Dropped, so that the next start() tries again.
        m_hasListener = false;
        report(QStringLiteral("Failed: ") + error, std::nullopt);
        return;
    }
    m_port = m_listener->serverPort();
    const QString address = host() + u':' + QString::number(m_port.load());
    report(QStringLiteral("Listening on ") + address,
           QStringLiteral("http://") + address + QStringLiteral("/v1/compiler"));
}

void CompilerAPIService::report(const QString &status, const std::optional<QString> &baseURL)
{
    if (m_onStatusChange)
        m_onStatusChange(status, baseURL);
    emit statusChanged(status, baseURL.value_or(QString()));
}

void CompilerAPIService::handleRequest(CompilerAPIConnection *connection, const QByteArray &received)
{
    std::variant<QByteArray, HTTPRequest> checked = CompilerAPIRouter::precheck(received, m_serviceMode);
    if (const QByteArray *response = std::get_if<QByteArray>(&checked)) {
        connection->respond(*response);
        return;
    }
    QPointer<CompilerAPIConnection> target(connection);
    // Checked and started under the lock the destructor raises its flag with: a request
    // thread started after the destructor waited for the pool would outlive the
    // listener it answers through.
    std::unique_lock lock(m_dispatchMutex);
    if (m_shuttingDown) {
        lock.unlock();
        connection->respond(CompilerAPIRouter::errorResponse(CompilerAPIRouter::Error::busy));
        return;
    }
    m_requestPool.start([this, target, request = std::get<HTTPRequest>(std::move(checked))] {
        const QByteArray response = serveAuthorized(request);
        QMetaObject::invokeMethod(
            m_listener,
            [target, response] {
                if (target)
                    target->respond(response);
            },
            Qt::QueuedConnection);
    });
}

QByteArray CompilerAPIService::serveAuthorized(const HTTPRequest &request)
{
    std::variant<QByteArray, CompilerAPIRouteMatch> decision = CompilerAPIRouter::authorize(request, m_requiredToken());
    if (const QByteArray *response = std::get_if<QByteArray>(&decision))
        return *response;
    const CompilerAPIRouteMatch &match = std::get<CompilerAPIRouteMatch>(decision);
    const std::optional<CompilerAPIBodyBuilder> builder = prepareBodyOnOwnThread(match);
    if (!builder)
        return CompilerAPIRouter::errorResponse(CompilerAPIRouter::Error::busy);
    if (!*builder) {
        return CompilerAPIRouter::errorResponse(match.route == CompilerAPIRoute::pack
                                                    ? CompilerAPIRouter::Error::unknownPack
                                                    : CompilerAPIRouter::Error::notFound);
    }
    return CompilerAPIRouter::httpResponse(200, (*builder)().toUtf8());
}

std::optional<CompilerAPIBodyBuilder> CompilerAPIService::prepareBodyOnOwnThread(const CompilerAPIRouteMatch &match)
{
    if (!m_responder)
        return CompilerAPIBodyBuilder();

    // Each waiting request has its own condition, so an answer wakes only its waiter.
    auto pending = std::make_shared<PendingBody>();
    {
        const std::lock_guard lock(m_dispatchMutex);
        if (m_shuttingDown)
            return std::nullopt;
        m_pendingBodies.insert(pending.get());
    }
    QMetaObject::invokeMethod(
        this,
        [this, pending, match] {
            {
                const std::lock_guard lock(pending->mutex);
                // The request already answered "busy": spend no main-thread time on it.
                if (pending->abandoned)
                    return;
            }
            CompilerAPIBodyBuilder builder = m_responder->prepareBody(match);
            {
                const std::lock_guard lock(pending->mutex);
                pending->builder = std::move(builder);
                pending->done = true;
            }
            pending->condition.notify_one();
        },
        Qt::QueuedConnection);

    std::optional<CompilerAPIBodyBuilder> result;
    {
        std::unique_lock lock(pending->mutex);
        pending->condition.wait_for(lock, m_mainThreadWaitLimit.load(),
                                    [&] { return pending->done || pending->cancelled; });
        if (pending->done)
            result = std::move(pending->builder);
        else
            pending->abandoned = true;
    }
    const std::lock_guard lock(m_dispatchMutex);
    m_pendingBodies.erase(pending.get());
    return result;
}

quint16 CompilerAPIService::configuredPort(const QMap<QString, QString> &environment)
{
    const auto found = environment.constFind(QStringLiteral("QUILLMARSH_COMPILER_API_PORT"));
    if (found == environment.constEnd())
        return defaultPort;
    const QString value = found->trimmed();
    QStringView digits(value);
    bool negative = false;
    if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
        negative = digits.startsWith(u'-');
        digits = digits.sliced(1);
    }
    if (digits.isEmpty())
        return defaultPort;
    quint32 number = 0;
    for (const QChar character : digits) {
        if (character < u'0' || character > u'9')
            return defaultPort;
        number = number * 10 + quint32(character.unicode() - u'0');
        if (number > 65535)
            return defaultPort;
    }
    // "-0" reads as 0, every other negative number is out of range; 0 is never used.
    if ((negative && number != 0) || number == 0)
        return defaultPort;
    return quint16(number);
}

std::optional<QString> CompilerAPIService::healthMode(const QByteArray &data)
{
    const std::optional<QJsonObject> object = parseJsonObject(data);
    if (!object)
        return std::nullopt;
    return jsonString(*object, QLatin1StringView("mode"));
}

QFuture<bool> CompilerAPIService::isDedicatedServiceAvailable(quint16 port)
{
    return QtConcurrent::run([port] {
        const QDeadlineTimer deadline(500);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        if (!socket.waitForConnected(int(deadline.remainingTime())))
            return false;
        socket.write("GET /health HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                     "\r\nAccept: application/json\r\nConnection: close\r\n\r\n");
        QByteArray response;
        // Read until the server closes (it always does after one answer) or the time is up.
        while (!deadline.hasExpired() && response.size() < 65536) {
            if (socket.bytesToWrite() > 0)
                socket.waitForBytesWritten(int(deadline.remainingTime()));
            if (!socket.waitForReadyRead(int(deadline.remainingTime()))) {
                response += socket.readAll();
                break;
            }
            response += socket.readAll();
        }
        const qsizetype headerEnd = response.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        const QList<QByteArray> statusWords = response.first(response.indexOf("\r\n")).split(' ');
        if (statusWords.size() < 2 || !statusWords[0].startsWith("HTTP/") || statusWords[1] != "200")
            return false;
        return healthMode(response.sliced(headerEnd + 4)) == QStringLiteral("compiler_api_service");
    });
}

QString CompilerAPIService::encoded(const QJsonValue &value, const QString &fallback)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented));
    return fallback;
}

} // namespace qm
