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

// The whole content of the file at `path`; nullopt when it cannot be opened or read.
std::optional<QByteArray> readFileBytes(const QString &path);
// The file's text when it is readable and valid UTF-8, else nullopt.
std::optional<QString> readUtf8File(const QString &path);

} // namespace qm
