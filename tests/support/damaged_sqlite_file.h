#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qm::test {

// Damage done to a SQLite file behind SQLite's back, as a failing disk or a stray write
// does it. Pages are numbered from 1, as SQLite counts them; the file should have no
// write-ahead log left (every connection closed), or the log would hide the damage.

// The root page of the table or index `name`.
int sqliteRootPage(const QString &path, const QString &name);
// The first table leaf page (b-tree page type 13) whose bytes hold `text`; 0 when none.
int sqliteTableLeafPageHolding(const QString &path, const QByteArray &text);
QByteArray sqlitePage(const QString &path, int page);
// As `dd if=/dev/zero of=<path> bs=<page size> seek=<page - 1> count=1 conv=notrunc`.
void zeroSqlitePage(const QString &path, int page);

} // namespace qm::test
