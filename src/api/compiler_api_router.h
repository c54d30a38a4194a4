#pragma once

#include "api/compiler_api_responder.h"
#include "api/http_request.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <optional>
#include <variant>

namespace qm {

// The wire protocol of the compiler API, without sockets: the checks a request goes
// through, in order, the route table and the response framing. Every answer that
// does not need the live state is decided here.
class CompilerAPIRouter {
public:
    enum class Error {
        badRequest,       // 400 {"error":"bad_request"}
        unauthorized,     // 401 {"error":"unauthorized"}
        forbiddenHost,    // 403 {"error":"forbidden_host"}
        notFound,         // 404 {"error":"not_found"}
        unknownPack,      // 404 {"error":"unknown_pack"}
        methodNotAllowed, // 405 {"error":"method_not_allowed"}
        authUnavailable,  // 503 {"error":"auth_unavailable"}
        busy,             // 503 {"error":"busy"}: the service is shutting down
    };

    // A complete response: status line, the four fixed headers, a blank line and the
    // body, with no line break after the body.
    static QByteArray httpResponse(int statusCode, QByteArrayView body);
    static QByteArray errorResponse(Error error);
    static QByteArray reasonPhrase(int statusCode);
    static QByteArray healthBody(const QString &serviceMode);

    // Exactly one of 127.0.0.1, localhost (any case) and [::1], each with an optional
    // numeric port; the port is not compared with the one we listen on.
    static bool isLoopbackHost(const std::optional<QString> &host);
    // "Bearer <token>" with the scheme word in any case; nullopt when absent or malformed.
    static std::optional<QString> bearerToken(const QHash<QString, QString> &headers);
    // Exact, case-sensitive routes first, then the pack prefix; nullopt is 404 not_found.
    static std::optional<CompilerAPIRouteMatch> route(const QString &path);

    // Checks that need neither the token nor the live state, in order: the request
    // parses (as UTF-8), it has exactly one Host header and that names the loopback
    // interface, the method is GET; "/health" is answered here. Either the final
    // response or the request that still has to pass the token check.
    static std::variant<QByteArray, HTTPRequest> precheck(QByteArrayView received, const QString &serviceMode);

    // The token check and the route table: a token must exist (else 503), the request
    // must present it (else 401), the path must be a route (else 404). Either the
    // final response or the route to serve.
    static std::variant<QByteArray, CompilerAPIRouteMatch> authorize(const HTTPRequest &request,
                                                                     const std::optional<QString> &requiredToken);
};

} // namespace qm
