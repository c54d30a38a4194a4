/*
 * Parses JSON that may carry comments and trailing commas by reducing it to strict JSON. Both
 * clean-up passes walk the text once and share the same string tracking, so quoted text goes
 * through unchanged. Nothing is repaired beyond that: whatever the strict parser still refuses
 * gives no object.
 */
#include "agents/opencode/opencode_json_config_parser.h"

#include "base/utf8.h"

#include <QtCore/QJsonDocument>

namespace qm {

namespace {

std::optional<QJsonObject> strictObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Besides the ASCII line breaks this accepts NEL and the Unicode line and paragraph separators, so
// each of them ends a "//" comment.
bool isNewline(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\v': case u'\f': case u'\r': case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// Strings are copied untouched: a "\"" inside one does not end it, and "//" inside one is
// no comment. Returns true when the character was consumed as part of a string.
struct StringState {
    bool inside = false;
    bool escaped = false;

    bool consume(QChar c, QString &out)
    {
        if (inside) {
            out.append(c);
            // The flag covers exactly one character. In a string ending in two backslashes the
            // second is the escaped one, so the quote after it closes the string.
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inside = false;
            return true;
        }
        if (c == u'"') {
            out.append(c);
            inside = true;
            return true;
        }
        return false;
    }
};

} // namespace

bool JSONCharacterCursor::nextNonWhitespaceIsClosingDelimiter() const
{
    // Starts one past the position, as the character there is the comma being judged.
    for (qsizetype i = position + 1; i < characters.size(); ++i) {
        const QChar c = characters[i];
        if (c.isSpace())
            continue;
        return c == u'}' || c == u']';
    }
    return false;
}

namespace OpenCodeJSONConfigParser {

std::optional<QJsonObject> parse(const QByteArray &bytes)
{
    if (auto object = strictObject(bytes))
        return object;
    const auto text = decodeUtf8Strict(bytes);
    if (!text)
        return std::nullopt;
    return strictObject(removingTrailingCommas(removingComments(*text)).toUtf8());
}

QString removingComments(QStringView text)
{
    QString out;
    out.reserve(text.size());
    StringState string;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (string.consume(c, out)) {
            ++i;
            continue;
        }
        // The last character cannot begin a two-character comment mark, so it is kept and the look
        // at the next one is avoided.
        if (i + 1 >= text.size()) {
            out.append(c);
            break;
        }
        const QChar next = text[i + 1];
        if (c == u'/' && next == u'/') {
            // The line break stays; it separates what came before from the next line.
            i += 2;
            while (i < text.size() && !isNewline(text[i]))
                ++i;
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype close = text.indexOf(QLatin1StringView("*/"), i + 2);
            if (close < 0)
                break;
            i = close + 2;
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

QString removingTrailingCommas(QStringView text)
{
    QString out;
    out.reserve(text.size());
    StringState string;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (string.consume(c, out))
            continue;
        // Only the comma directly before the bracket goes: "[1,,]" becomes "[1,]", which the
        // strict parser still rejects.
        if (c == u',' && JSONCharacterCursor{text, i}.nextNonWhitespaceIsClosingDelimiter())
            continue;
        out.append(c);
    }
    return out;
}

} // namespace OpenCodeJSONConfigParser

} // namespace qm
