#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// One request as the compiler API reads it: only the request line and the header
// lines before the first empty line; the body is never looked at.
struct HTTPRequest {
    // The first word of the request line, case kept.
    QString method;
    // The request target up to the first "?", not percent-decoded.
    QString path;
    // Lower-cased names to values trimmed of spaces and tabs; the first occurrence wins.
    QHash<QString, QString> headers;
    // Every "host" line counts, duplicates included.
    int hostHeaderCount = 0;

    // Lines are separated by CRLF only (a bare line feed is part of the line); a
    // request line of fewer than two words is no request.
    static std::optional<HTTPRequest> parse(QStringView text);
    // The same from the bytes as received; bytes that are not UTF-8 are no request.
    static std::optional<HTTPRequest> parseUtf8(QByteArrayView bytes);
};

} // namespace qm
