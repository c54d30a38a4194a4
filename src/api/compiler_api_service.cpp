#include "api/compiler_api_service.h"

#include "api/compiler_api_listener.h"
#include "api/compiler_api_router.h"
#include "api/compiler_api_token.h"
#include "models/json_coding.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

namespace qm {

namespace {

// Request threads mostly wait for child processes of a body (the session inventory's
// tmux and ps), so allow more of them than there are cores.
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
      m_port(port),
      m_maximumConnections(CompilerAPIListener::defaultMaximumConnections)
{
    m_requestPool.setMaxThreadCount(requestThreadCount);
    // Kept for the process's life: no thread is started again for a burst after a pause.
    m_requestPool.setExpiryTimeout(-1);
}

CompilerAPIService::~CompilerAPIService()
{
    {
        // Raised under the lock that the listener's thread starts request threads
        // under, so none starts once the pool has been waited for.
        const std::lock_guard lock(m_dispatchMutex);
        m_shuttingDown = true;
    }
    m_requestPool.waitForDone();
    m_listener.reset();
}

void CompilerAPIService::start()
{
    if (m_hasListener.exchange(true))
        return;
    if (!m_listener) {
        m_listener = std::make_unique<CompilerAPIListener>(
            [this](const CompilerAPIListener::PendingRequest &pending, const QByteArray &received) {
                return handleRequest(pending.connection, pending.descriptor, received);
            },
            m_maximumConnections, m_connectionTimeouts);
    }
    report(QStringLiteral("Starting..."), std::nullopt);
    const std::variant<quint16, QString> listening = m_listener->listen(m_port.load());
    if (const QString *error = std::get_if<QString>(&listening)) {
        // Dropped, so that the next start() tries again.
        m_hasListener = false;
        // The address says which port is taken: the system's text alone does not.
        report(QStringLiteral("Failed: ") + address() + QStringLiteral(": ") + *error, std::nullopt);
        return;
    }
    m_port = std::get<quint16>(listening);
    // Made now rather than by the first request: a client reads the token file before
    // it sends one, so the file must be there once the listener is announced.
    m_requiredToken();
    report(QStringLiteral("Listening on ") + address(),
           QStringLiteral("http://") + address() + QStringLiteral("/v1/compiler"));
}

void CompilerAPIService::stop()
{
    if (m_listener)
        m_listener->close();
    m_hasListener = false;
    report(QStringLiteral("Stopped"), std::nullopt);
}

QString CompilerAPIService::address() const
{
    return host() + u':' + QString::number(m_port.load());
}

int CompilerAPIService::openConnectionCount() const
{
    return m_listener ? m_listener->openConnectionCount() : 0;
}

void CompilerAPIService::report(const QString &status, const std::optional<QString> &baseURL)
{
    if (m_onStatusChange)
        m_onStatusChange(status, baseURL);
    emit statusChanged(status, baseURL.value_or(QString()));
}

std::optional<QByteArray> CompilerAPIService::handleRequest(quint64 connection, int descriptor,
                                                            const QByteArray &received)
{
    std::variant<QByteArray, HTTPRequest> checked = CompilerAPIRouter::precheck(received, m_serviceMode);
    if (QByteArray *response = std::get_if<QByteArray>(&checked))
        return std::move(*response);
    const std::lock_guard lock(m_dispatchMutex);
    if (m_shuttingDown)
        return CompilerAPIRouter::errorResponse(CompilerAPIRouter::Error::busy);
    // Requests waiting here are bounded by the listener's cap on connections.
    const CompilerAPIListener::PendingRequest pending{connection, descriptor};
    m_requestPool.start([this, pending, request = std::get<HTTPRequest>(std::move(checked))] {
        m_listener->respond(pending, serveAuthorized(request));
    });
    return std::nullopt;
}

QByteArray CompilerAPIService::serveAuthorized(const HTTPRequest &request)
{
    std::variant<QByteArray, CompilerAPIRouteMatch> decision = CompilerAPIRouter::authorize(request, m_requiredToken());
    if (const QByteArray *response = std::get_if<QByteArray>(&decision))
        return *response;
    const CompilerAPIRouteMatch &match = std::get<CompilerAPIRouteMatch>(decision);
    const std::optional<QString> body = m_responder ? m_responder->body(match) : std::nullopt;
    if (!body) {
        return CompilerAPIRouter::errorResponse(match.route == CompilerAPIRoute::pack
                                                    ? CompilerAPIRouter::Error::unknownPack
                                                    : CompilerAPIRouter::Error::notFound);
    }
    return CompilerAPIRouter::httpResponse(200, body->toUtf8());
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

bool CompilerAPIService::answersHealthAsDedicatedService(quint16 port)
{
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
