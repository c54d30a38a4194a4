/*
 * Builds a stream of binary-framed records in memory from key and value pairs, and sets the
 * modification time of files on disk.
 */
#include "claude_desktop_test_files.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm::test {

namespace {

// Writes the low seven bits first, with the high bit set on each byte but the last: 300 becomes
// 0xAC 0x02.
void appendVarint(QByteArray &bytes, quint32 value)
{
    while (value >= 0x80) {
        bytes.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    bytes.append(char(value));
}

} // namespace

QByteArray levelDBLogFile(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray file;
    quint64 sequence = 0x1f2e3d;
    for (const auto &[key, value] : entries) {
        QByteArray batch;
        batch.append(reinterpret_cast<const char *>(&sequence), 8);
        const quint32 count = 1;
        batch.append(reinterpret_cast<const char *>(&count), 4);
        batch.append('\x01'); // a value, not a deletion
        appendVarint(batch, quint32(key.size()));
        batch.append(key);
        appendVarint(batch, quint32(value.size()));
        batch.append(value);
        file.append("\xc3\xff\x9a\xfe", 4); // checksum: never valid UTF-8
        // Counts the batch alone, without checksum, length or type; 16 bits hold at most 65535
        // bytes per entry.
        const quint16 length = quint16(batch.size());
        file.append(reinterpret_cast<const char *>(&length), 2);
        file.append('\x01'); // a full record
        file.append(batch);
        ++sequence;
    }
    return file;
}

void setModificationTime(const QString &path, Date time)
{
    QFile file(path);
    // A failed assertion leaves this helper, not the calling test. ReadWrite creates a missing
    // file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time.toDateTime(), QFileDevice::FileModificationTime));
}

} // namespace qm::test
