#include "api/http_request.h"

#include "base/utf8.h"

namespace qm {

namespace {

QByteArrayView trimmedSpacesAndTabs(QByteArrayView bytes)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!bytes.isEmpty() && isBlank(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && isBlank(bytes.back()))
        bytes.chop(1);
    return bytes;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

// What the text's lower-case form gives: ASCII directly, anything else through Unicode.
QString lowerCased(QByteArrayView name)
{
    if (!isAscii(name))
        return QString::fromUtf8(name).toLower();
    QString lower(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        lower[i] = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c);
    }
    return lower;
}

// The next word of `line` from `from` on, words being separated by any number of spaces.
QByteArrayView nextWord(QByteArrayView line, qsizetype &from)
{
    while (from < line.size() && line[from] == ' ')
        ++from;
    const qsizetype start = from;
    while (from < line.size() && line[from] != ' ')
        ++from;
    return line.sliced(start, from - start);
}

} // namespace

std::optional<HTTPRequest> HTTPRequest::parse(QStringView text)
{
    return parseUtf8(text.toUtf8());
}

std::optional<HTTPRequest> HTTPRequest::parseUtf8(QByteArrayView bytes)
{
    // Every separator is ASCII, which never occurs inside a longer UTF-8 sequence, so the
    // bytes split where the decoded text would.
    if (!isAscii(bytes) && !decodeUtf8Strict(bytes))
        return std::nullopt;
    // A leading byte order mark is not part of the text, as a decoder drops it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);

    qsizetype lineEnd = bytes.indexOf("\r\n");
    const QByteArrayView requestLine = lineEnd < 0 ? bytes : bytes.first(lineEnd);
    qsizetype position = 0;
    const QByteArrayView method = nextWord(requestLine, position);
    const QByteArrayView target = nextWord(requestLine, position);
    if (target.isEmpty())
        return std::nullopt;

    HTTPRequest request;
    request.method = QString::fromUtf8(method);
    const qsizetype question = target.indexOf('?');
    request.path = QString::fromUtf8(question < 0 ? target : target.first(question));

    while (lineEnd >= 0) {
        const qsizetype lineStart = lineEnd + 2;
        lineEnd = bytes.indexOf("\r\n", lineStart);
        const QByteArrayView line = bytes.sliced(lineStart, (lineEnd < 0 ? bytes.size() : lineEnd) - lineStart);
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        QString name = lowerCased(trimmedSpacesAndTabs(line.first(colon)));
        if (name == u"host")
            ++request.hostHeaderCount;
        if (!request.headers.contains(name))
            request.headers.insert(std::move(name), QString::fromUtf8(trimmedSpacesAndTabs(line.sliced(colon + 1))));
    }
    return request;
}

} // namespace qm
