/*
 * Splits JSON text into the pieces its elements or members are written in, and builds compact JSON
 * text from pieces, without turning whole documents into values. The two splitting functions drive
 * a JsonTextScanner over the text: note a position, skip one value, take the slice between. The
 * slices are views into the caller's bytes, so those bytes must outlive them. The building
 * functions append or join text and use QJsonDocument where escaping or special values need it.
 */
#include "models/json_text.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>

#include <cmath>

namespace qm {

namespace {

// Walks JSON text a reader has accepted, to find where its values stand. It checks the
// structure (brackets, strings, separators), not the spelling of numbers and literals.
class JsonTextScanner {
public:
    explicit JsonTextScanner(QByteArrayView text) : m_text(text) {}

    qsizetype position() const { return m_position; }
    // Returns the text from an earlier position up to the current one; `from` must not lie beyond
    // the current position.
    QByteArrayView slice(qsizetype from) const { return m_text.sliced(from, m_position - from); }

    void skipSpace()
    {
        while (m_position < m_text.size() && isSpace(m_text[m_position]))
            ++m_position;
    }

    // Trailing white space is allowed, so a final line break does not count as leftover text.
    bool atEnd()
    {
        skipSpace();
        return m_position == m_text.size();
    }

    // Consumes `c` after any white space.
    bool consume(char c)
    {
        // On a mismatch only the white space has been passed, so the caller can try another
        // character next, as with a comma and then a closing bracket.
        skipSpace();
        if (m_position == m_text.size() || m_text[m_position] != c)
            return false;
        ++m_position;
        return true;
    }

    // Expects the opening quote at the current position and stops just after the closing one.
    // Callers give up at once on false, so the position is not used after a failure.
    bool skipString()
    {
        if (m_position == m_text.size() || m_text[m_position] != '"')
            return false;
        for (++m_position; m_position < m_text.size(); ++m_position) {
            if (m_text[m_position] == '\\')
                ++m_position;
            else if (m_text[m_position] == '"') {
                ++m_position;
                return true;
            }
        }
        return false;
    }

    // Skips one value starting at the current position (no white space before it).
    bool skipValue()
    {
        if (m_position == m_text.size())
            return false;
        const char first = m_text[m_position];
        if (first == '"')
            return skipString();
        if (first == '{' || first == '[')
            return skipContainer();
        const qsizetype start = m_position;
        while (m_position < m_text.size() && !isSpace(m_text[m_position]) && !isDelimiter(m_text[m_position]))
            ++m_position;
        // An empty run means no value stands here, which is how [,1] and [1,] are refused.
        return m_position > start;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isDelimiter(char c) { return c == ',' || c == ':' || c == ']' || c == '}' || c == '[' || c == '{'; }

    // Keeps the closers still awaited in a byte array, not in recursive calls, so deep nesting
    // does not use up the call stack. For {"a":[1]} it holds }, then }], then } again, and is
    // empty at the end.
    bool skipContainer()
    {
        QByteArray closers;
        while (m_position < m_text.size()) {
            const char c = m_text[m_position];
            if (c == '"') {
                // Strings are skipped whole, so brackets inside them do not count. The position is
                // then already past the closing quote, and the step at the loop's end must not
                // run.
                if (!skipString())
                    return false;
                continue;
            }
            if (c == '{' || c == '[') {
                closers.append(c == '{' ? '}' : ']');
            } else if (c == '}' || c == ']') {
                // The closer must match the innermost open bracket, so [} fails.
                if (closers.isEmpty() || closers.back() != c)
                    return false;
                closers.chop(1);
                if (closers.isEmpty()) {
                    // Steps past the last closer so that the caller's slice includes it.
                    ++m_position;
                    return true;
                }
            }
            ++m_position;
        }
        return false;
    }

    QByteArrayView m_text;
    qsizetype m_position = 0;
};

// Takes a key with both its quotes, as skipString delimits it, which guarantees the two characters
// cut off here. Without a backslash the bytes are the key itself.
std::optional<QString> decodedKey(QByteArrayView token)
{
    const QByteArrayView inner = token.sliced(1, token.size() - 2);
    if (!inner.contains('\\'))
        return QString::fromUtf8(inner);
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + token.toByteArray() + ']');
    if (!document.isArray() || !document.array().at(0).isString())
        return std::nullopt;
    return document.array().at(0).toString();
}

} // namespace

std::optional<QList<QByteArrayView>> jsonArrayElementTexts(QByteArrayView text)
{
    JsonTextScanner scanner(text);
    if (!scanner.consume('['))
        return std::nullopt;
    QList<QByteArrayView> elements;
    // The empty list is handled first because the loop demands a value on each round. [1, {"a":2}
    // ] gives the pieces 1 and {"a":2}, without the space around them.
    if (!scanner.consume(']')) {
        do {
            scanner.skipSpace();
            const qsizetype start = scanner.position();
            if (!scanner.skipValue())
                return std::nullopt;
            elements.append(scanner.slice(start));
        } while (scanner.consume(','));
        if (!scanner.consume(']'))
            return std::nullopt;
    }
    // Anything but white space after the closing bracket makes the whole text fail.
    if (!scanner.atEnd())
        return std::nullopt;
    return elements;
}

// Returns a list, not a map, so members keep the order of the text and repeated keys stay:
// {"b":1,"b":2} gives two members. Keys are decoded, values are left as written.
std::optional<QList<std::pair<QString, QByteArrayView>>> jsonObjectMemberTexts(QByteArrayView text)
{
    JsonTextScanner scanner(text);
    if (!scanner.consume('{'))
        return std::nullopt;
    QList<std::pair<QString, QByteArrayView>> members;
    if (!scanner.consume('}')) {
        do {
            scanner.skipSpace();
            const qsizetype keyStart = scanner.position();
            if (!scanner.skipString())
                return std::nullopt;
            const std::optional<QString> key = decodedKey(scanner.slice(keyStart));
            if (!key || !scanner.consume(':'))
                return std::nullopt;
            scanner.skipSpace();
            const qsizetype valueStart = scanner.position();
            if (!scanner.skipValue())
                return std::nullopt;
            members.append({*key, scanner.slice(valueStart)});
        } while (scanner.consume(','));
        if (!scanner.consume('}'))
            return std::nullopt;
    }
    if (!scanner.atEnd())
        return std::nullopt;
    return members;
}

bool jsonTextReadsAs(QByteArrayView text, const QJsonValue &value)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text.toByteArray() + ']', &error);
    // The size test matters: the text 1,2 would parse as two elements and could match on the
    // first, and empty text would parse as an empty list.
    return error.error == QJsonParseError::NoError && document.array().size() == 1 && document.array().at(0) == value;
}

QByteArray compactJsonText(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects; the value is taken out of a list of one.
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the brackets, [5] becoming 5. This depends on the compact form, which adds no white
    // space around the element.
    return list.sliced(1, list.size() - 2);
}

void appendCompactJsonText(QByteArray &text, QStringView string)
{
    // Printable ASCII other than the quote and the backslash stands as it is; anything
    // else (escapes, UTF-8, a lone surrogate) is left to QJsonDocument. The loops have no
    // early exit, so that the compiler can run them over many characters at once.
    const char16_t *chars = string.utf16();
    const qsizetype length = string.size();
    bool plain = true;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = chars[i];
        plain &= c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\';
    }
    if (!plain) {
        text += compactJsonText(string.toString());
        return;
    }
    const qsizetype start = text.size();
    // Makes room for the characters and two quotes behind the existing text: abc needs 5 bytes.
    // The data pointer is taken only afterwards, since resizing may move the buffer.
    text.resize(start + length + 2);
    char *out = text.data() + start;
    out[0] = '"';
    for (qsizetype i = 0; i < length; ++i)
        out[i + 1] = char(chars[i]);
    out[length + 1] = '"';
}

void appendCompactJsonText(QByteArray &text, double number)
{
    // As QJsonDocument: the shortest text that reads back as the same double; it writes
    // null for what JSON has no number for.
    if (std::isfinite(number))
        text += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    else
        text += compactJsonText(number);
}

// Writes the digits straight from the integer, so values beyond 2^53 are not rounded by passing
// through a double.
void appendCompactJsonText(QByteArray &text, qint64 number)
{
    text += QByteArray::number(number);
}

// The elements must already be JSON text, as they are joined unchanged; no elements give [].
QByteArray jsonArrayText(const QList<QByteArray> &elements)
{
    QByteArray text("[");
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0)
            text += ',';
        text += elements[i];
    }
    return text + ']';
}

QByteArray jsonObjectText(const QList<std::pair<QString, QByteArray>> &members)
{
    QByteArray text("{");
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            text += ',';
        // Only the key is quoted and escaped here; the value must already be JSON text. Members
        // keep the given order and repeats are not merged, unlike in a QJsonObject.
        text += compactJsonText(members[i].first) + ':' + members[i].second;
    }
    return text + '}';
}

} // namespace qm
