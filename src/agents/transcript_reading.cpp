/*
 * Turns the end of a JSON Lines transcript into text, lines, records and dates, and keeps finished
 * parse results for reuse. Text from readSessionText goes through splitTranscriptLines, whose
 * views point into that text, and each view can then go to jsonObjectFromLine. Bad input comes
 * back as nullopt, an empty text or a distant date, so one broken line need not end a parse. The
 * cache is two process-wide maps, one per agent, reached only under parseCacheLock; an entry
 * counts only for the exact modification date it was stored with.
 */
#include "agents/transcript_reading.h"

#include "agents/agent_input_discovery.h"
#include "base/number_text.h"
#include "base/regular_file_reading.h"
#include "base/utf8.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMutex>
#include <cmath>

namespace qm::AgentContext {

namespace {

// Applies to each map on its own, so the two together can hold 600 results.
constexpr qsizetype parseCacheMaximumEntries = 300;

struct ParseCaches {
    QHash<QString, CachedParsedSession> claude;
    QHash<QString, CachedParsedSession> codex;
};

ParseCaches &parseCaches()
{
    static ParseCaches caches;
    return caches;
}

// The reference leads into shared state: hold parseCacheLock() for as long as it is used.
QHash<QString, CachedParsedSession> &cacheMap(ParsedSessionCache cache)
{
    return cache == ParsedSessionCache::claude ? parseCaches().claude : parseCaches().codex;
}

} // namespace

QString decodeTranscriptBytes(QByteArrayView bytes)
{
    // One strict decode covers the usual case; the line-by-line pass runs only when some byte is
    // invalid.
    if (auto text = decodeUtf8Strict(bytes))
        return *text;
    QString text;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Cutting at the raw byte is sound because 0x0A never occurs inside a multi-byte UTF-8
        // character.
        qsizetype end = bytes.indexOf('\n', start);
        const bool endsWithNewline = end >= 0;
        if (!endsWithNewline)
            end = bytes.size();
        // A dropped line takes its line feed with it: "a\n", a bad line and "b" give "a\nb",
        // without a blank line between.
        if (auto line = decodeUtf8Strict(bytes.sliced(start, end - start))) {
            text += *line;
            if (endsWithNewline)
                text += u'\n';
        }
        // After a last line without a line feed this is one past the size, which ends the loop.
        start = end + 1;
    }
    return text;
}

namespace {

std::optional<QString> readWholeFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return decodeTranscriptBytes(*bytes);
}

// The number written in exactly `count` ASCII digits, or -1 at the first other character, signs
// and blanks included. The caller makes sure that position + count lies within the text.
int digitsAt(QStringView text, qsizetype position, qsizetype count)
{
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

} // namespace

std::optional<QString> readSessionText(const QString &path, qint64 maxBytes)
{
    const auto attributes = fileAttributes(path);
    // Without attributes the size counts as 0, so the whole-file read is tried and decides whether
    // anything can be read.
    const qint64 size = attributes ? attributes->size : 0;
    if (size <= maxBytes)
        return readWholeFile(path);

    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    if (!file.seek(size - maxBytes))
        return readWholeFile(path);
    // To the current end: the agent may have appended since the size was read.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return readWholeFile(path);
    // The file may have been shortened since its size was taken; the read then starts past its end
    // and yields nothing.
    if (bytes.isEmpty())
        return std::nullopt;
    // The first line is almost always cut by the offset; it is dropped, not half-parsed.
    const qsizetype newline = bytes.indexOf('\n');
    // Dropping the cut line before decoding also removes a character split by the offset, which
    // would fail the strict decode. When the only line feed is the last byte, or there is none,
    // dropping would leave nothing, so the bytes stay.
    if (newline >= 0 && newline != bytes.size() - 1)
        bytes.remove(0, newline + 1);
    return decodeTranscriptBytes(bytes);
}

// The views share the memory of `text`, which must outlive them.
QList<QStringView> splitTranscriptLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Runs one past the last character so that a final line without a terminator is added too. In
    // "a\r\nb" the feed at 2 finds start already at 2 and adds nothing.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i == size || text[i] == u'\n' || text[i] == u'\r') {
            if (i > start)
                lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

std::optional<QJsonObject> jsonObjectFromLine(QStringView line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    // A half-written last line fails to parse and is reported like any other non-record.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool pathsAreRelated(const std::optional<QString> &sessionPath, const QString &projectPath)
{
    if (!sessionPath)
        return false;
    const QString session = normalizedPath(*sessionPath);
    const QString project = normalizedPath(projectPath);
    // An empty text would be a prefix of every absolute path and tie the session to all projects.
    if (session.isEmpty() || project.isEmpty())
        return false;
    if (session == project)
        return true;
    const auto isBelow = [](const QString &inner, const QString &outer) {
        // The slash test separates siblings: "/src/app2" starts with "/src/app", but its character
        // at 8 is "2". The size test comes first to keep that index in range.
        return inner.size() > outer.size() && inner.startsWith(outer) && inner[outer.size()] == u'/';
    };
    return isBelow(project, session) || isBelow(session, project);
}

std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Dereferencing selects the QString overload; passing the optional on would call this function
    // again without end.
    return trimmedNonEmpty(*text);
}

std::optional<QString> trimmedNonEmpty(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Not Date::fromIso8601 (Qt's parser), for two reasons. Every transcript line carries a
// timestamp, and this reads one in about 25 ns against 250 ns (bench_transcript_tail,
// BM_Timestamp*). And it reads the internet date-time form alone, as the agents write it,
// where Qt's also takes a blank for the "T", offsets without a colon and times without
// seconds, which no transcript holds.
std::optional<Date> parseISODate(QStringView text)
{
    // yyyy-MM-ddTHH:mm:ss[.f+](Z|±hh:mm)
    if (text.size() < 20)
        return std::nullopt;
    // The length test above keeps these fixed positions, and the character at 19, in range.
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || text[4] != u'-'
        || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const QDate date(year, month, day);
    // QDate refuses days such as February 30; a leap second written as 60 is refused here.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    qsizetype position = 19;
    double fraction = 0;
    if (text[position] == u'.') {
        ++position;
        const qsizetype digitsStart = position;
        double scale = 0.1;
        // isDigit() also accepts digits of other scripts, for which subtracting "0" would give
        // nonsense, hence the ASCII bound.
        while (position < text.size() && text[position].isDigit() && text[position].unicode() < 0x80) {
            fraction += scale * double(text[position].unicode() - u'0');
            scale /= 10;
            ++position;
        }
        if (position == digitsStart)
            return std::nullopt;
    }
    int offsetSeconds = 0;
    // The whole remainder has to be the zone, so trailing text makes the timestamp invalid.
    const QStringView zone = text.sliced(position);
    if (zone == u"Z") {
        offsetSeconds = 0;
    } else if (zone.size() == 6 && (zone[0] == u'+' || zone[0] == u'-') && zone[3] == u':') {
        const int offsetHours = digitsAt(zone, 1, 2);
        const int offsetMinutes = digitsAt(zone, 4, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (zone[0] == u'-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    // The offset is subtracted to reach UTC: 1970-01-02T01:00:00+02:00 is 86400 + 3600 - 7200 =
    // 82800.
    const qint64 wholeSeconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return Date::fromSecondsSince1970(double(wholeSeconds) + fraction);
}

std::optional<Date> parseISODate(const QString &text)
{
    return parseISODate(QStringView(text));
}

std::optional<Date> parseISODate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return parseISODate(QStringView(*text));
}

QString textRepresentation(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers print through qint64, without exponent or decimal point. The bound keeps
        // the cast within the type's range, beyond which it would be undefined.
        if (std::trunc(number) == number && std::fabs(number) < 9.2e18)
            return QString::number(qint64(number));
        return shortestNumberText(number);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

void GoalRecorder::record(const AgentGoalContext &goal)
{
    // Set before the blank check: a blank goal becomes current but never enters the history.
    m_current = goal;
    if (goal.text.trimmed().isEmpty())
        return;
    for (qsizetype i = m_history.size() - 1; i >= 0; --i) {
        if (m_history[i].text == goal.text) {
            // Replaced in place, so a repeated goal keeps its old position: recording A, B, A
            // leaves A, B, and recentHistory() lists B first.
            m_history[i] = goal;
            return;
        }
    }
    m_history.append(goal);
}

QList<AgentGoalContext> GoalRecorder::recentHistory(qsizetype limit) const
{
    QList<AgentGoalContext> recent;
    for (qsizetype i = m_history.size() - 1; i >= 0 && recent.size() < limit; --i)
        recent.append(m_history[i]);
    return recent;
}

Date transcriptModificationDate(const QString &path)
{
    const auto attributes = fileAttributes(path);
    if (!attributes || !attributes->modifiedAt)
        return distantPast();
    return *attributes->modifiedAt;
}

// The project path is not normalized here, so two spellings of one folder get separate entries.
QString parsedSessionCacheKey(const QString &projectPath, const QString &filePath)
{
    return projectPath + u'|' + filePath;
}

// The mutex is not recursive: calling one of the cache functions while holding it deadlocks.
QMutex &parseCacheLock()
{
    static QMutex lock;
    return lock;
}

// Any difference in date is a miss, an older date included. The result is copied out before the
// lock is released.
std::optional<ParsedSessionResult> cachedParsedSession(ParsedSessionCache cache, const QString &key, Date modifiedAt)
{
    QMutexLocker locker(&parseCacheLock());
    const auto &map = cacheMap(cache);
    const auto it = map.constFind(key);
    // A stale entry stays until the next store overwrites it.
    if (it == map.cend() || it->modifiedAt != modifiedAt)
        return std::nullopt;
    return it->result;
}

// Pass the date read before the parse; one read afterwards could mark older content as current.
void storeParsedSession(ParsedSessionCache cache, const ParsedSessionResult &result, const QString &key,
                        Date modifiedAt)
{
    QMutexLocker locker(&parseCacheLock());
    auto &map = cacheMap(cache);
    map.insert(key, CachedParsedSession{modifiedAt, result});
    // Checked after the insert, so overwriting a key in a full map clears nothing, while a 301st
    // key does.
    if (map.size() > parseCacheMaximumEntries)
        map.clear();
}

qsizetype parsedSessionCacheCount(ParsedSessionCache cache)
{
    QMutexLocker locker(&parseCacheLock());
    return cacheMap(cache).size();
}

} // namespace qm::AgentContext
