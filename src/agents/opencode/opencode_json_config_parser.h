#pragma once

// OpenCode's configuration is JSON with comments ("//" to the end of the line, "/* */")
// and trailing commas. Strict JSON is tried first; otherwise comments and trailing commas
// outside strings are removed and the text parsed again.

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <optional>

namespace qm {

namespace OpenCodeJSONConfigParser {

// The top-level object; nullopt for anything else, or text that is not UTF-8.
std::optional<QJsonObject> parse(const QByteArray &bytes);
// An unclosed block comment drops the rest of the text.
QString removingComments(QStringView text);
// A "," followed (after whitespace) by "}" or "]" outside a string is dropped.
QString removingTrailingCommas(QStringView text);

} // namespace OpenCodeJSONConfigParser

// A position in a text, for looking ahead past whitespace.
struct JSONCharacterCursor {
    QStringView characters;
    qsizetype position = 0;

    // The first non-whitespace character after the position is "}" or "]"; false at the end.
    bool nextNonWhitespaceIsClosingDelimiter() const;
};

} // namespace qm
