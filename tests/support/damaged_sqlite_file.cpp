/*
 * Locates pages in a SQLite file and blanks them, so that tests can damage a database at a known
 * place. The root page is looked up through SQLite, while the other functions work on the raw
 * bytes and take the page size from the file header.
 */
#include "support/damaged_sqlite_file.h"

#include "base/sqlite_database.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm::test {

namespace {

// From the file header: two bytes at offset 16, big-endian, 1 standing for 65536.
qint64 pageSize(const QByteArray &file)
{
    // Too short for a header: the 0 keeps the page search from looping and fails the assertion in
    // zeroSqlitePage.
    if (file.size() < 100)
        return 0;
    // Bytes 0x10 0x00 give 4096. The casts keep a byte above 127 from turning negative.
    const int size = (quint8(file[16]) << 8) | quint8(file[17]);
    return size == 1 ? 65536 : size;
}

} // namespace

int sqliteRootPage(const QString &path, const QString &name)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    if (!db) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return 0;
    }
    SqliteStatement select = db->prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
    select.bind(1, name);
    if (select.step() != SqliteStatement::Step::Row) {
        ADD_FAILURE() << "no " << name.toStdString() << " in " << path.toStdString();
        return 0;
    }
    return int(select.integer(0));
}

int sqliteTableLeafPageHolding(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    const qint64 size = pageSize(bytes);
    // A partial page at the end is not looked at.
    for (qint64 offset = 0; size > 0 && offset + size <= bytes.size(); offset += size) {
        const QByteArrayView page(bytes.constData() + offset, size);
        // The first page's b-tree header follows the 100-byte file header.
        const char type = page[offset == 0 ? 100 : 0];
        // With 4096-byte pages, offset 8192 is page 3.
        if (type == 13 && page.contains(text))
            return int(offset / size) + 1;
    }
    return 0;
}

QByteArray sqlitePage(const QString &path, int page)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = pageSize(file.read(100));
    file.seek((page - 1) * size);
    return file.read(size);
}

void zeroSqlitePage(const QString &path, int page)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    const qint64 size = pageSize(file.read(100));
    ASSERT_GT(size, 0);
    ASSERT_LE(page * size, file.size()) << "no page " << page;
    // Reading the header moved the file position, so the seek is needed even for page 1.
    file.seek((page - 1) * size);
    file.write(QByteArray(size, '\0'));
}

} // namespace qm::test
