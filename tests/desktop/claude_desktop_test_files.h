#pragma once

#include "base/date.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace qm::test {

// A LevelDB log file as Chromium's local storage writes it: each record framed by a
// checksum, a length, a type, a sequence number and varint lengths, so binary bytes
// (not UTF-8) stand between the keys and values.
QByteArray levelDBLogFile(const QList<QPair<QByteArray, QByteArray>> &entries);

// Sets the file's content modification time.
void setModificationTime(const QString &path, Date time);

} // namespace qm::test
