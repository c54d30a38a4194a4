#pragma once

#include "models/claude_desktop_window_context.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <optional>

namespace qm {

// One of Claude Desktop's session files ("local_<id>.json"), parsed into the context it
// describes. Nothing when the bytes are not a JSON object or the session is archived.
// `fileName` gives the session id when the file names none.
std::optional<ClaudeDesktopWindowContext> claudeDesktopContextFromSessionFile(const QByteArray &bytes,
                                                                              const QString &fileName);

// A JSON string that is non-empty after trimming, trimmed.
std::optional<QString> claudeDesktopTextValue(const QJsonValue &value);
// Milliseconds since 1970, as a JSON number or a string that is wholly a decimal number.
std::optional<Date> claudeDesktopDateValue(const QJsonValue &value);

} // namespace qm
