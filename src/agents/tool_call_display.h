#pragma once

// The short name and one-line detail shown for a tool call, from the raw tool name and
// input of a transcript (a map, a list, a text holding JSON, a number). A generic shell
// tool is shown as the program it runs ("git" rather than "bash") and a parallel wrapper
// as the tools it wraps. Pure functions.

#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm::AgentContext {

// A text that starts with "{" or "[" is unpacked when it parses; everything else is
// returned unchanged (a missing value stays missing).
QJsonValue decodedStructuredInput(const QJsonValue &value);

// "file_path: /src/app.ts" for a map with a known key, else compact JSON or the text,
// on one line and cut to 90 (keyed values) or 100 characters plus "...". May be empty.
QString summarizeToolInput(const QJsonValue &input);

// Never empty: "tool" for a blank name.
QString displayToolName(const QString &name, const QJsonValue &input);

std::optional<QString> extractedCommandDisplayName(const QJsonValue &value);
std::optional<QString> extractedParallelToolDisplayName(const QJsonValue &value);

// Cut at "&&", "||", "|" and ";" (quotes are not honoured); blank pieces stay as "".
QStringList splitShellCommandSegments(const QString &command);
QStringList shellTokens(const QString &segment);

// The text's first `limit` characters plus "..." when it is longer.
QString truncatedWithDots(const QString &text, qsizetype limit);

} // namespace qm::AgentContext
