/*
 * Finds which session a Codex rollout belongs to, and turns other rollout values into numbers,
 * objects and display labels. parseCodexSessionMeta asks the cache first, reads the file's head
 * only on a miss, and stores the outcome whether or not metadata was found. The lookup, store and
 * count functions share one map and each take parseCacheLock() themselves, so the file is read and
 * parsed outside the lock. The remaining functions keep no state and report input they cannot use
 * as nullopt.
 */
#include "agents/codex/codex_session_meta.h"

#include "agents/transcript_reading.h"
#include "base/regular_file_reading.h"
#include "models/json_coding.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QMutex>
#include <cmath>

namespace qm::AgentContext {

namespace {

constexpr qint64 headBytes = 20000;
constexpr qsizetype headLines = 25;
constexpr qsizetype metaCacheMaximumEntries = 600;

// An entry whose meta is empty records that the file was looked at and held no metadata.
struct CachedCodexMeta {
    Date modifiedAt;
    std::optional<CodexSessionMeta> meta;
};

// Guarded by parseCacheLock(), shared with the parse caches.
QHash<QString, CachedCodexMeta> &metaCache()
{
    static QHash<QString, CachedCodexMeta> cache;
    return cache;
}

} // namespace

std::optional<CodexSessionMeta> parseCodexSessionMeta(const QString &path)
{
    // Taken before the read: if the file grows in between, the entry carries the older date and
    // the next lookup misses, so stale metadata is not kept.
    const Date modifiedAt = transcriptModificationDate(path);
    const CodexMetaLookup cached = cachedCodexMeta(path, modifiedAt);
    if (cached.found)
        return cached.meta;

    QByteArray head;
    {
        QFile file;
        if (openRegularFile(file, path))
            head = file.read(headBytes);
    }
    // A file that cannot be opened and an empty one both end here, and stay known as having no
    // metadata until the modification date changes.
    if (head.isEmpty()) {
        storeCodexMeta(std::nullopt, path, modifiedAt);
        return std::nullopt;
    }
    // Decoded line by line: the 20,000-byte cut may split a character of a later line.
    const QString text = decodeTranscriptBytes(head);
    const QList<QStringView> lines = splitTranscriptLines(text);
    // Lines that are skipped below still count towards the line limit.
    for (qsizetype i = 0; i < lines.size() && i < headLines; ++i) {
        const auto record = jsonObjectFromLine(lines[i]);
        if (!record || record->value(QLatin1StringView("type")).toString() != QLatin1StringView("session_meta"))
            continue;
        const QJsonValue payload = record->value(QLatin1StringView("payload"));
        // A "session_meta" record without an object payload does not end the search; a later line
        // can still supply one.
        if (!payload.isObject())
            continue;
        const QJsonObject fields = payload.toObject();
        const CodexSessionMeta meta{jsonString(fields, QLatin1StringView("id")),
                                    jsonString(fields, QLatin1StringView("cwd"))};
        storeCodexMeta(meta, path, modifiedAt);
        return meta;
    }
    storeCodexMeta(std::nullopt, path, modifiedAt);
    return std::nullopt;
}

CodexMetaLookup cachedCodexMeta(const QString &path, Date modifiedAt)
{
    QMutexLocker locker(&parseCacheLock());
    const auto it = metaCache().constFind(path);
    // Dates are compared for equality, so a file put back to an older date is a miss too. The
    // outdated entry stays until the next store for that path replaces it.
    if (it == metaCache().cend() || it->modifiedAt != modifiedAt)
        return {};
    // found tells a remembered absence (true, empty meta) from a miss (false), which callers must
    // answer by reading the file.
    return CodexMetaLookup{true, it->meta};
}

void storeCodexMeta(const std::optional<CodexSessionMeta> &meta, const QString &path, Date modifiedAt)
{
    QMutexLocker locker(&parseCacheLock());
    metaCache().insert(path, CachedCodexMeta{modifiedAt, meta});
    // The entry just inserted goes as well: storing a 601st path leaves the cache at 0. Storing a
    // known path again replaces its entry and adds nothing to the size.
    if (metaCache().size() > metaCacheMaximumEntries)
        metaCache().clear();
}

qsizetype codexMetaCacheCount()
{
    QMutexLocker locker(&parseCacheLock());
    return metaCache().size();
}

std::optional<CodexTokenCount> parseCodexTokenCount(const QJsonObject &payload)
{
    if (payload.value(QLatin1StringView("type")).toString() != QLatin1StringView("token_count"))
        return std::nullopt;
    const QJsonValue infoValue = payload.value(QLatin1StringView("info"));
    if (!infoValue.isObject())
        return std::nullopt;
    const QJsonObject info = infoValue.toObject();

    // The last turn's usage is the context in use; the total is only a fallback.
    std::optional<QJsonObject> usage;
    // The choice depends on the field being an object, not on the numbers inside it.
    if (const QJsonValue last = info.value(QLatin1StringView("last_token_usage")); last.isObject())
        usage = last.toObject();
    else if (const QJsonValue total = info.value(QLatin1StringView("total_token_usage")); total.isObject())
        usage = total.toObject();

    CodexTokenCount count;
    if (usage) {
        // The optional is tested, not the number, so an input count of 0 is kept and does not fall
        // through to total_tokens.
        count.tokens = intValue(usage->value(QLatin1StringView("input_tokens")));
        if (!count.tokens)
            count.tokens = intValue(usage->value(QLatin1StringView("total_tokens")));
    }
    count.window = intValue(info.value(QLatin1StringView("model_context_window")));
    if (!count.tokens && !count.window)
        return std::nullopt;
    return count;
}

std::optional<qint64> intValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        // 12.9 becomes 12 and -3.7 becomes -3. The bound lies just under 2^63 (about 9.22e18),
        // because casting a double outside the range of qint64 is undefined.
        const double number = std::trunc(value.toDouble());
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
            return std::nullopt;
        return qint64(number);
    }
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype digitsStart = (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    if (digitsStart == text.size())
        return std::nullopt;
    // Only the digits 0 to 9 pass, so "1e3", "12.5" and "1 000" are refused. What toLongLong can
    // still reject is a number out of range, such as 9223372036854775808.
    for (qsizetype i = digitsStart; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QJsonObject> jsonDictionary(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> humanizedCodexValue(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    QString text = value->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Both separators become spaces and empty parts are dropped, so "on--request" still gives "On
    // Request", while "--" leaves no words and gives nullopt.
    text.replace(u'-', u' ');
    text.replace(u'_', u' ');
    QStringList words;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (word.toLower() == QLatin1StringView("xhigh"))
            words.append(QStringLiteral("XHigh"));
        else
            words.append(word.left(1).toUpper() + word.mid(1).toLower());
    }
    if (words.isEmpty())
        return std::nullopt;
    return words.join(u' ');
}

std::optional<QString> codexPermissionMode(const std::optional<QString> &approvalPolicy,
                                           const std::optional<QString> &sandboxType)
{
    if (!sandboxType)
        return humanizedCodexValue(approvalPolicy);
    const QString sandbox = sandboxType->trimmed().toLower();
    std::optional<QString> sandboxLabel;
    // Only this label differs from what humanizedCodexValue would give, which is "Danger Full
    // Access".
    if (sandbox == QLatin1StringView("danger-full-access"))
        sandboxLabel = QStringLiteral("Full Access");
    else if (sandbox == QLatin1StringView("workspace-write"))
        sandboxLabel = QStringLiteral("Workspace Write");
    else if (sandbox == QLatin1StringView("read-only"))
        sandboxLabel = QStringLiteral("Read Only");
    else
        sandboxLabel = humanizedCodexValue(sandboxType);
    // Reached when the sandbox text is blank or only separators; the approval policy then stands
    // alone, even when it is "never".
    if (!sandboxLabel)
        return humanizedCodexValue(approvalPolicy);

    const auto approvalLabel = humanizedCodexValue(approvalPolicy);
    // The label is tested first because it exists only when approvalPolicy holds a value, which
    // makes the dereference after it valid.
    if (!approvalLabel || approvalPolicy->trimmed().toLower() == QLatin1StringView("never"))
        return sandboxLabel;
    return *sandboxLabel + QStringLiteral(" \u00B7 ") + *approvalLabel;
}

} // namespace qm::AgentContext
