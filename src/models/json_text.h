#pragma once

// JSON carried as text. QJsonValue holds every number as a double and rewrites strings
// and key order, so a value written back through it can change its text
// (123456789012345678901234567890 becomes 1.2345678901234568e+29, -0.0 becomes 0). A file
// that keeps values it cannot decode slices their exact text out of the document it read
// and composes the file it writes from texts, putting those back byte for byte.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>
#include <utility>

namespace qm {

// The texts of the elements of the JSON array `text` (white space around it allowed), as
// they stand, in order; nullopt when `text` is not one well-formed array.
std::optional<QList<QByteArrayView>> jsonArrayElementTexts(QByteArrayView text);

// The members of the JSON object `text`, keys decoded and value texts as they stand, in
// order and with repeated keys repeated (a JSON reader keeps the last); nullopt when
// `text` is not one well-formed object.
std::optional<QList<std::pair<QString, QByteArrayView>>> jsonObjectMemberTexts(QByteArrayView text);

// Whether `text` is the JSON text of a value equal to `value`.
bool jsonTextReadsAs(QByteArrayView text, const QJsonValue &value);

// Compact JSON text of a value, as QJsonDocument writes it.
QByteArray compactJsonText(const QJsonValue &value);

// Compact JSON text of a string or a number appended to `text`, byte for byte as
// QJsonDocument writes it, without a document for the value: for files of a hundred
// thousand values, where building the document costs ten times the text.
void appendCompactJsonText(QByteArray &text, QStringView string);
void appendCompactJsonText(QByteArray &text, double number);
void appendCompactJsonText(QByteArray &text, qint64 number);
// The same for an array of strings (a QStringList, a QSet<QString>), in their order.
template <typename Strings>
void appendCompactJsonStringArray(QByteArray &text, const Strings &strings)
{
    text += '[';
    bool first = true;
    for (const QString &string : strings) {
        if (!std::exchange(first, false))
            text += ',';
        appendCompactJsonText(text, string);
    }
    text += ']';
}

// Compact JSON text composed from the texts of its elements or member values, taken as
// they are; members are written in the order given.
QByteArray jsonArrayText(const QList<QByteArray> &elements);
QByteArray jsonObjectText(const QList<std::pair<QString, QByteArray>> &members);

} // namespace qm
