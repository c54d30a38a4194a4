/*
 * Turns the note on a replacement under way into compact JSON and back, and takes the file stamps
 * it is made of. toJson writes only the values that are set, and fromJson builds a record field by
 * field and gives it up at the first value that does not decode. Both directions share the same
 * key names, so a key changed in one has to change in the other. The stamps come from the file
 * system through FileStamp::of, and a later comparison takes a fresh stamp of the path and sets it
 * against the recorded one.
 */
#include "history/focus_history_repair_record.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace qm {

namespace {

// Numbers are written as decimal texts: a JSON number cannot hold every inode exactly.
QJsonObject stampObject(const FocusHistoryRepairRecord::FileStamp &stamp)
{
    return {{QStringLiteral("device"), QString::number(stamp.device)},
            {QStringLiteral("inode"), QString::number(stamp.inode)},
            {QStringLiteral("size"), QString::number(stamp.size)}};
}

// Only a JSON string gets through: toString() gives an empty text for a number, a bool or null.
// The largest quint64, 18446744073709551615, has 20 digits, hence the length limit.
std::optional<quint64> decimal(const QJsonValue &value)
{
    const QString text = value.toString();
    if (text.isEmpty() || text.size() > 20)
        return std::nullopt;
    // toULongLong alone would also take surrounding spaces or a plus sign, which stampObject never
    // writes.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Twenty digits can still be too many: 99999999999999999999 passes the checks above and fails
    // here.
    bool ok = false;
    const quint64 number = text.toULongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

// A stamp under `key`: nothing when there is none; false when there is one that does not
// decode, which makes the whole record unusable.
bool readStamp(const QJsonObject &record, const QString &key, std::optional<FocusHistoryRepairRecord::FileStamp> &into)
{
    const QJsonValue value = record.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    // A value that is not an object becomes an empty one, so its missing numbers refuse it below.
    const QJsonObject object = value.toObject();
    const std::optional<quint64> device = decimal(object.value(QStringLiteral("device")));
    const std::optional<quint64> inode = decimal(object.value(QStringLiteral("inode")));
    const std::optional<quint64> size = decimal(object.value(QStringLiteral("size")));
    // The size is held signed: 9223372036854775808 fits a quint64 but would turn negative in the
    // cast.
    if (!device || !inode || !size || *size > quint64(std::numeric_limits<qint64>::max()))
        return false;
    into = FocusHistoryRepairRecord::FileStamp{*device, *inode, qint64(*size)};
    return true;
}

} // namespace

std::optional<FocusHistoryRepairRecord::FileStamp> FocusHistoryRepairRecord::FileStamp::of(const QString &path)
{
    struct stat status {};
    // The encoded name is a temporary that lives until the end of this condition, long enough for
    // lstat to read it.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size)};
}

bool FocusHistoryRepairRecord::FileStamp::matches(const QString &path, const std::optional<FileStamp> &stamp)
{
    // A missing file matches nothing, and neither does an empty `stamp`.
    const std::optional<FileStamp> found = of(path);
    return found && found->isSameFileAs(stamp);
}

// carriesRows is not written, as fromJson works it out from the other values.
QByteArray FocusHistoryRepairRecord::toJson() const
{
    QJsonObject record{{QStringLiteral("aside"), asideName}};
    const std::pair<const char *, const std::optional<FileStamp> *> stamps[] = {
        {"damaged", &damaged}, {"log", &log}, {"logIndex", &logIndex}, {"carry", &carry}};
    for (const auto &[key, stamp] : stamps) {
        if (*stamp)
            record.insert(QLatin1StringView(key), stampObject(**stamp));
    }
    // The test is whether a count is known, so a count of zero is written as "0".
    if (readRows)
        record.insert(QStringLiteral("readRows"), QString::number(*readRows));
    // Left out when false, which is what a missing key reads back as.
    if (readEveryRow)
        record.insert(QStringLiteral("readEveryRow"), true);
    if (removalsUnreadBefore)
        record.insert(QStringLiteral("removalsUnreadBefore"), *removalsUnreadBefore);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

std::optional<FocusHistoryRepairRecord> FocusHistoryRepairRecord::fromJson(const QByteArray &bytes,
                                                                           const QString &asidePrefix)
{
    // Text that does not parse, or holds an array, gives an empty object; its empty name is then
    // refused below, whatever the prefix.
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    FocusHistoryRepairRecord record;
    record.asideName = object.value(QStringLiteral("aside")).toString();
    // The name must add something to the prefix. A slash could lead out of the history's folder,
    // and a zero character would cut the name short in a system call.
    if (!record.asideName.startsWith(asidePrefix) || record.asideName.size() == asidePrefix.size()
        || record.asideName.contains(u'/') || record.asideName.contains(QChar(0)))
        return std::nullopt;
    if (!readStamp(object, QStringLiteral("damaged"), record.damaged) || !readStamp(object, QStringLiteral("log"), record.log)
        || !readStamp(object, QStringLiteral("logIndex"), record.logIndex)
        || !readStamp(object, QStringLiteral("carry"), record.carry))
        return std::nullopt;
    const QJsonValue readRows = object.value(QStringLiteral("readRows"));
    // Unlike a stamp, a null here is not taken as missing: it fails to decode and refuses the
    // record.
    if (!readRows.isUndefined()) {
        const std::optional<quint64> rows = decimal(readRows);
        if (!rows || *rows > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        record.readRows = qint64(*rows);
    }
    const QJsonValue readEveryRow = object.value(QStringLiteral("readEveryRow"));
    if (!readEveryRow.isUndefined()) {
        if (!readEveryRow.isBool())
            return std::nullopt;
        record.readEveryRow = readEveryRow.toBool();
    }
    const QJsonValue unreadBefore = object.value(QStringLiteral("removalsUnreadBefore"));
    if (!unreadBefore.isUndefined()) {
        if (!unreadBefore.isDouble() || !std::isfinite(unreadBefore.toDouble()))
            return std::nullopt;
        record.removalsUnreadBefore = unreadBefore.toDouble();
    }
    // Stamps of the companions without the damaged file's own are no record of ours.
    if (!record.damaged && (record.log || record.logIndex || record.carry))
        return std::nullopt;
    // An earlier version's record says only whether rows were carried, by their count;
    // the count itself is not used: the file put in place is counted instead.
    record.carriesRows = record.damaged ? record.carry.has_value() : object.contains(QStringLiteral("carriedSpans"));
    return record;
}

} // namespace qm
