#include "api/compiler_api_router.h"
#include "api/compiler_api_service.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(HTTPRequest, ReadsRequestLineAndHeadersUpToTheFirstEmptyLine)
{
    const auto request = HTTPRequest::parse(
        u"GET  /v1/compiler/packs/status?x=1&y=2 HTTP/1.1\r\n"
        u"HOST :  127.0.0.1:44111 \t\r\n"
        u"no colon here\r\n"
        u"X-Twice: first\r\n"
        u"x-twice: second\r\n"
        u"host: again\r\n"
        u"\r\n"
        u"Authorization: Bearer after-the-blank-line\r\n");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, u"GET");
    EXPECT_EQ(request->path, u"/v1/compiler/packs/status");
    EXPECT_EQ(request->hostHeaderCount, 2);
    EXPECT_EQ(request->headers.value(QStringLiteral("host")), u"127.0.0.1:44111");
    EXPECT_EQ(request->headers.value(QStringLiteral("x-twice")), u"first");
    EXPECT_FALSE(request->headers.contains(QStringLiteral("authorization")));
}

TEST(HTTPRequest, NeedsTwoWordsAndCRLF)
{
    EXPECT_FALSE(HTTPRequest::parse(u""));
    EXPECT_FALSE(HTTPRequest::parse(u"GET\r\nHost: localhost\r\n\r\n"));
    const auto twoWords = HTTPRequest::parse(u"get ?only-query");
    ASSERT_TRUE(twoWords);
    EXPECT_EQ(twoWords->method, u"get");
    EXPECT_EQ(twoWords->path, u"");
    // A bare line feed separates nothing: the header stays part of the request line.
    const auto bareLineFeeds = HTTPRequest::parse(u"GET /health HTTP/1.1\nHost: localhost\n\n");
    ASSERT_TRUE(bareLineFeeds);
    EXPECT_EQ(bareLineFeeds->hostHeaderCount, 0);
}

TEST(CompilerAPIRouter, LoopbackHosts)
{
    struct Case {
        std::optional<QString> host;
        bool loopback;
    };
    const Case cases[] = {
        {QStringLiteral("127.0.0.1"), true},
        {QStringLiteral("127.0.0.1:44111"), true},
        {QStringLiteral("LOCALHOST"), true},
        {QStringLiteral("localhost:44111"), true},
        {QStringLiteral("[::1]"), true},
        {QStringLiteral("[::1]:8080"), true},
        {QStringLiteral("localhost:\u0664\u0665"), true}, // Arabic-Indic digits are numbers too
        {std::nullopt, false},
        {QString(), false},
        {QStringLiteral("::1"), false},
        {QStringLiteral("127.0.0.1:"), false},
        {QStringLiteral("[::1]x"), false},
        {QStringLiteral("[::1]:"), false},
        {QStringLiteral("[::1"), false},
        {QStringLiteral("127.0.0.1:80a"), false},
        {QStringLiteral("127.0.0.2"), false},
        {QStringLiteral("example.com"), false},
        {QStringLiteral("localhost.example.com"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompilerAPIRouter::isLoopbackHost(c.host), c.loopback)
            << c.host.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(CompilerAPIRouter, BearerTokens)
{
    struct Case {
        std::optional<QString> authorization;
        std::optional<QString> token;
    };
    const Case cases[] = {
        {QStringLiteral("Bearer abc"), QStringLiteral("abc")},
        {QStringLiteral("bEaReR abc"), QStringLiteral("abc")},
        {QStringLiteral("Bearer   abc"), QStringLiteral("abc")},
        {QStringLiteral("Bearer a b"), QStringLiteral("a b")},
        {std::nullopt, std::nullopt},
        {QStringLiteral("Bearer"), std::nullopt},
        {QStringLiteral("Bearer "), std::nullopt},
        {QStringLiteral("Bearer\tabc"), std::nullopt},
        {QStringLiteral("Basic abc"), std::nullopt},
        {QStringLiteral("Bearerabc"), std::nullopt},
    };
    for (const Case &c : cases) {
        QHash<QString, QString> headers;
        if (c.authorization)
            headers.insert(QStringLiteral("authorization"), *c.authorization);
        EXPECT_EQ(CompilerAPIRouter::bearerToken(headers), c.token)
            << c.authorization.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(CompilerAPIService, ConfiguredPort)
{
    struct Case {
        std::optional<QString> value;
        quint16 port;
    };
    const Case cases[] = {
        {std::nullopt, 44111},
        {QStringLiteral(" \t45000\n"), 45000},
        {QStringLiteral("+45000"), 45000},
        {QStringLiteral("65535"), 65535},
        {QStringLiteral("1"), 1},
        {QStringLiteral("0"), 44111},
        {QStringLiteral("-0"), 44111},
        {QStringLiteral("-1"), 44111},
        {QStringLiteral("70000"), 44111},
        {QStringLiteral("99999999999999999999"), 44111},
        {QStringLiteral("port"), 44111},
        {QStringLiteral("45 000"), 44111},
        {QStringLiteral("+"), 44111},
        {QStringLiteral(""), 44111},
        {QStringLiteral("\u0664\u0665"), 44111},
    };
    for (const Case &c : cases) {
        QMap<QString, QString> environment{{QStringLiteral("PATH"), QStringLiteral("/usr/bin")}};
        if (c.value)
            environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_PORT"), *c.value);
        EXPECT_EQ(CompilerAPIService::configuredPort(environment), c.port)
            << c.value.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(CompilerAPIService, HealthModeReadsOnlyAStringMode)
{
    EXPECT_EQ(CompilerAPIService::healthMode(R"({"status":"ok","mode":"sidebar"})"), QStringLiteral("sidebar"));
    EXPECT_EQ(CompilerAPIService::healthMode(R"({"mode":1})"), std::nullopt);
    EXPECT_EQ(CompilerAPIService::healthMode(R"(["mode"])"), std::nullopt);
    EXPECT_EQ(CompilerAPIService::healthMode("not json"), std::nullopt);
}

} // namespace
} // namespace qm
