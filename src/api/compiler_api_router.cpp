/*
 * Turns the raw bytes of a request into either a finished HTTP response or the route to serve.
 * precheck() comes first and yields the parsed request, which authorize() then takes; in both
 * results a QByteArray means the answer is final and goes out as it is. The order of the checks
 * decides which error a client sees: the host comes before the method, and the token before the
 * path, so a caller without the token gets 401 for known and unknown paths alike. The functions
 * keep no state between calls.
 */
#include "api/compiler_api_router.h"

#include "api/compiler_api_token.h"
#include "api/http_request.h"
#include "probes/text_lines.h"

namespace qm {

namespace {

// Any Unicode number counts, as it does for the clients' own host parsing.
bool isNumericPort(QStringView port)
{
    // "localhost:" has a port that is present but empty, and is refused here.
    if (port.isEmpty())
        return false;
    // Goes by code point, because a digit outside the basic plane takes two UTF-16 units, neither
    // of which is a number by itself. Only the kind of character is tested, not the range: "99999"
    // passes.
    for (const char32_t codePoint : port.toUcs4()) {
        if (!QChar::isNumber(codePoint))
            return false;
    }
    return true;
}

} // namespace

QByteArray CompilerAPIRouter::reasonPhrase(int statusCode)
{
    switch (statusCode) {
    case 200: return QByteArrayLiteral("OK");
    case 400: return QByteArrayLiteral("Bad Request");
    case 401: return QByteArrayLiteral("Unauthorized");
    case 403: return QByteArrayLiteral("Forbidden");
    case 404: return QByteArrayLiteral("Not Found");
    case 405: return QByteArrayLiteral("Method Not Allowed");
    case 503: return QByteArrayLiteral("Service Unavailable");
    default: return QByteArrayLiteral("Error");
    }
}

QByteArray CompilerAPIRouter::httpResponse(int statusCode, QByteArrayView body)
{
    QByteArray response;
    // The status line and headers come to about 130 bytes for a 200, so the appends below normally
    // need a single allocation.
    response.reserve(160 + body.size());
    response += "HTTP/1.1 ";
    response += QByteArray::number(statusCode);
    response += ' ';
    response += reasonPhrase(statusCode);
    response += "\r\nContent-Type: application/json; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: ";
    // Counts bytes, not characters: the body is already UTF-8 here, and a client relies on this
    // length to know where it ends.
    response += QByteArray::number(body.size());
    response += "\r\nConnection: close\r\n\r\n";
    response += body;
    return response;
}

QByteArray CompilerAPIRouter::errorResponse(Error error)
{
    // There is no default, so the compiler can warn about an enumerator without a case. The return
    // after the switch covers values outside the enum.
    switch (error) {
    case Error::badRequest: return httpResponse(400, R"({"error":"bad_request"})");
    case Error::unauthorized: return httpResponse(401, R"({"error":"unauthorized"})");
    case Error::forbiddenHost: return httpResponse(403, R"({"error":"forbidden_host"})");
    case Error::notFound: return httpResponse(404, R"({"error":"not_found"})");
    case Error::unknownPack: return httpResponse(404, R"({"error":"unknown_pack"})");
    case Error::methodNotAllowed: return httpResponse(405, R"({"error":"method_not_allowed"})");
    case Error::authUnavailable: return httpResponse(503, R"({"error":"auth_unavailable"})");
    case Error::busy: return httpResponse(503, R"({"error":"busy"})");
    }
    return httpResponse(400, R"({"error":"bad_request"})");
}

QByteArray CompilerAPIRouter::healthBody(const QString &serviceMode)
{
    // Joined as plain text: the mode is one of our own fixed words.
    return QByteArrayLiteral(R"({"status":"ok","mode":")") + serviceMode.toUtf8() + QByteArrayLiteral(R"("})");
}

bool CompilerAPIRouter::isLoopbackHost(const std::optional<QString> &host)
{
    if (!host || host->isEmpty())
        return false;
    // Owns the text that `text`, `name` and `port` below only point into, so it has to outlive
    // them.
    const QString value = trimmedSpacesAndTabs(*host).toString().toLower();
    const QStringView text(value);

    QStringView name;
    std::optional<QStringView> port;
    // "[::1]:8080" gives the name "::1" and the port "8080". Anything but a colon after the
    // bracket, as in "[::1]x", is refused.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return false;
        name = text.sliced(1, close - 1);
        const QStringView rest = text.sliced(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return false;
            port = rest.sliced(1);
        }
    } else {
        // Splits at the first colon, so an IPv6 address needs its brackets: a bare "::1" becomes
        // an empty name with the port ":1", which is not numeric.
        const qsizetype colon = text.indexOf(u':');
        if (colon < 0) {
            name = text;
        } else {
            name = text.first(colon);
            port = text.sliced(colon + 1);
        }
    }
    if (port && !isNumericPort(*port))
        return false;
    // The whole name has to match, so "localhost.example.com" is refused, and so is any other DNS
    // name that resolves to 127.0.0.1.
    return name == u"127.0.0.1" || name == u"localhost" || name == u"::1";
}

std::optional<QString> CompilerAPIRouter::bearerToken(const QHash<QString, QString> &headers)
{
    // The lookup is case-sensitive, so it relies on the header names being stored in lower case.
    const auto found = headers.constFind(QStringLiteral("authorization"));
    if (found == headers.constEnd())
        return std::nullopt;
    QStringView value(*found);
    // Split once at a space, leading spaces skipped: "Bearer" alone is one piece.
    while (value.startsWith(u' '))
        value = value.sliced(1);
    // "Bearer  abc " splits into "Bearer" and " abc ", and trimming leaves "abc". Spaces inside
    // the token are kept: "Bearer a b" gives "a b".
    const qsizetype space = value.indexOf(u' ');
    if (space < 0)
        return std::nullopt;
    const QStringView scheme = value.first(space);
    const QStringView rest = value.sliced(space + 1);
    if (rest.isEmpty())
        return std::nullopt;
    if (scheme.toString().toLower() != u"bearer")
        return std::nullopt;
    const QStringView token = trimmedSpacesAndTabs(rest);
    // A token of nothing but blanks counts as absent, so the result is never an empty string.
    if (token.isEmpty())
        return std::nullopt;
    return token.toString();
}

std::optional<CompilerAPIRouteMatch> CompilerAPIRouter::route(const QString &path)
{
    struct ExactRoute {
        QStringView path;
        CompilerAPIRoute route;
    };
    static constexpr ExactRoute exactRoutes[] = {
        {u"/v1/compiler", CompilerAPIRoute::index},
        {u"/v1/compiler/packs", CompilerAPIRoute::index},
        {u"/v1/compiler/sessions", CompilerAPIRoute::sessions},
        {u"/v1/compiler/sessions/updates", CompilerAPIRoute::sessions},
        {u"/v1/compiler/sessions/summary", CompilerAPIRoute::sessionSummary},
        {u"/v1/compiler/focus", CompilerAPIRoute::focus},
        {u"/v1/compiler/activity", CompilerAPIRoute::activity},
        {u"/v1/compiler/activity/today", CompilerAPIRoute::activity},
    };
    // Whole paths are compared, so "/v1/compiler/" with its trailing slash matches nothing.
    for (const ExactRoute &exact : exactRoutes) {
        if (path == exact.path)
            return CompilerAPIRouteMatch{exact.route, QString()};
    }
    // Ends in a slash, which keeps it apart from the index route "/v1/compiler/packs".
    // "/v1/compiler/packs/a/b" gives the kind "a/b"; the responder decides whether such a kind
    // exists.
    static constexpr QStringView packPrefix = u"/v1/compiler/packs/";
    if (path.startsWith(packPrefix))
        return CompilerAPIRouteMatch{CompilerAPIRoute::pack, path.sliced(packPrefix.size())};
    return std::nullopt;
}

std::variant<QByteArray, HTTPRequest> CompilerAPIRouter::precheck(QByteArrayView received, const QString &serviceMode)
{
    std::optional<HTTPRequest> request = HTTPRequest::parseUtf8(received);
    if (!request)
        return errorResponse(Error::badRequest);
    // Counted separately because the header table holds one value per name, so a repeated Host
    // header would not show there.
    if (request->hostHeaderCount != 1)
        return errorResponse(Error::forbiddenHost);
    const auto host = request->headers.constFind(QStringLiteral("host"));
    if (!isLoopbackHost(host == request->headers.constEnd() ? std::nullopt : std::optional<QString>(*host)))
        return errorResponse(Error::forbiddenHost);
    // A POST that names a foreign host has already been answered with 403 and does not get this
    // 405.
    if (request->method != u"GET")
        return errorResponse(Error::methodNotAllowed);
    // Answered before authorize() is reached, so a health check needs no token, though it must
    // pass the host and method checks above.
    if (request->path == u"/health")
        return httpResponse(200, healthBody(serviceMode));
    return std::move(*request);
}

std::variant<QByteArray, CompilerAPIRouteMatch>
CompilerAPIRouter::authorize(const HTTPRequest &request, const std::optional<QString> &requiredToken)
{
    // An empty token counts as none: the answer is 503, and nothing is compared with it.
    if (!requiredToken || requiredToken->isEmpty())
        return errorResponse(Error::authUnavailable);
    // Missing, malformed and wrong tokens all end in the same 401.
    const std::optional<QString> presented = bearerToken(request.headers);
    if (!presented)
        return errorResponse(Error::unauthorized);
    if (!CompilerAPIToken::matches(*presented, *requiredToken))
        return errorResponse(Error::unauthorized);
    std::optional<CompilerAPIRouteMatch> match = route(request.path);
    if (!match)
        return errorResponse(Error::notFound);
    return std::move(*match);
}

} // namespace qm
