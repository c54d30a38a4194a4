#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <optional>

namespace qm {

// The text of `bytes` when they are valid UTF-8, else nullopt.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes);
// The text of `bytes` with every invalid sequence replaced by U+FFFD.
QString decodeUtf8Lossy(QByteArrayView bytes);

// The length of the part of a cut-off text worth keeping: up to and including its last
// line feed; without one, up to the end of its last whole UTF-8 character.
qsizetype utf8PrefixEndingAtLine(QByteArrayView bytes);

} // namespace qm
