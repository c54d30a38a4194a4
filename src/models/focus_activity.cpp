/*
 * Turns focus kinds and five sorts of activity record into stored text and JSON, reads them back,
 * and hashes them for use in hash containers. The records follow one pattern: toJson() writes the
 * required keys and then any optional ones that have a value, fromJson() reads every field through
 * one StrictJsonReader and checks it once at the end, and qHash() mixes in all fields. Equality
 * picks up a new field by itself, but these three functions have to be extended by hand. Git
 * records can also derive the two sides of a rename and a line count text from their fields.
 */
#include "models/focus_activity.h"

#include "models/strict_json_reader.h"

#include "base/hash_optional.h"

#include <QtCore/QHashFunctions>

namespace qm {

QString rawValue(FocusSourceKind kind)
{
    // All four enumerators return inside the switch, so the return after it serves only a value
    // outside the enumeration.
    switch (kind) {
    case FocusSourceKind::tmux: return QStringLiteral("tmux");
    case FocusSourceKind::claudeDesktop: return QStringLiteral("claudeDesktop");
    case FocusSourceKind::codex: return QStringLiteral("codex");
    case FocusSourceKind::t3Code: return QStringLiteral("t3Code");
    }
    return QStringLiteral("tmux");
}

// Matches case exactly, and by way of rawValue(), so the texts are spelled in one place only.
// Unknown text gives nullopt rather than a default kind.
std::optional<FocusSourceKind> focusSourceKindFromRawValue(QStringView raw)
{
    for (FocusSourceKind kind : allFocusSourceKinds()) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

// focusSourceKindFromRawValue() searches this list, so a kind left out of it could be written but
// not read back.
QList<FocusSourceKind> allFocusSourceKinds()
{
    return {FocusSourceKind::tmux, FocusSourceKind::claudeDesktop, FocusSourceKind::codex, FocusSourceKind::t3Code};
}

// Hashes the stored text rather than the enumerator's number, so reordering the enumeration leaves
// the hash for a given seed unchanged.
size_t qHash(FocusSourceKind kind, size_t seed) noexcept
{
    return ::qHash(rawValue(kind), seed);
}

// FocusToolActivity

QJsonObject FocusToolActivity::toJson(JsonDateStyle style) const
{
    return QJsonObject{{QLatin1String("id"), id},
                       {QLatin1String("timestamp"), dateToJson(timestamp, style)},
                       {QLatin1String("toolName"), toolName},
                       {QLatin1String("detail"), detail},
                       {QLatin1String("status"), status}};
}

std::optional<FocusToolActivity> FocusToolActivity::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    // The values fill the fields by position, and braces guarantee evaluation from left to right.
    // Several neighbours are strings, so swapping two lines or two fields in the struct would
    // still compile and mix up the data.
    FocusToolActivity activity{read.string(QLatin1String("id")), read.date(QLatin1String("timestamp")),
                               read.string(QLatin1String("toolName")), read.string(QLatin1String("detail")),
                               read.string(QLatin1String("status"))};
    // The activity is already filled at this point, but it is given out only if all reads
    // succeeded.
    if (!read.ok())
        return std::nullopt;
    return activity;
}

size_t qHash(const FocusToolActivity &a, size_t seed) noexcept
{
    return qHashMulti(seed, a.id, a.timestamp, a.toolName, a.detail, a.status);
}

// FocusGitActivity

std::optional<FocusGitActivity::RenameComponents> FocusGitActivity::renameComponents() const
{
    static const QString separator = QStringLiteral(" -> ");
    // Splits at the first separator: "old.txt -> new.txt" has it at 7, so the new name starts at 7
    // + 4 = 11. In "a -> b -> c" the second side is "b -> c". The spaces belong to the separator,
    // so a bare "->" in a name does not split it.
    const qsizetype at = fileName.indexOf(separator);
    if (at < 0)
        return std::nullopt;
    const QString from = fileName.left(at).trimmed();
    const QString to = fileName.mid(at + separator.size()).trimmed();
    // Checked after trimming, so a side made only of spaces counts as empty as well.
    if (from.isEmpty() || to.isEmpty())
        return std::nullopt;
    return RenameComponents{from, to};
}

std::optional<QString> FocusGitActivity::lineDeltaSummary() const
{
    // A missing count is treated as 0, so 12 additions with no deletion count give "+12 -0".
    // Missing and zero counts on both sides look the same here and give no text.
    const qint64 added = additions.value_or(0);
    const qint64 removed = deletions.value_or(0);
    if (added <= 0 && removed <= 0)
        return std::nullopt;
    return QStringLiteral("+%1 -%2").arg(added).arg(removed);
}

QJsonObject FocusGitActivity::toJson(JsonDateStyle style) const
{
    QJsonObject object{{QLatin1String("id"), id},
                       {QLatin1String("fileName"), fileName},
                       {QLatin1String("status"), status}};
    // A missing value leaves its key out, so a count that is not known stays distinct from a
    // stored 0.
    insertOptional(object, QLatin1String("diffPreview"), diffPreview);
    insertOptional(object, QLatin1String("additions"), additions);
    insertOptional(object, QLatin1String("deletions"), deletions);
    if (modifiedAt)
        object.insert(QLatin1String("modifiedAt"), dateToJson(*modifiedAt, style));
    return object;
}

std::optional<FocusGitActivity> FocusGitActivity::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    // The order follows the struct's fields. Only id, fileName and status are required; the other
    // four may be absent.
    FocusGitActivity activity{read.string(QLatin1String("id")), read.string(QLatin1String("fileName")),
                              read.string(QLatin1String("status")), read.optionalString(QLatin1String("diffPreview")),
                              read.optionalInteger(QLatin1String("additions")),
                              read.optionalInteger(QLatin1String("deletions")),
                              read.optionalDate(QLatin1String("modifiedAt"))};
    if (!read.ok())
        return std::nullopt;
    return activity;
}

size_t qHash(const FocusGitActivity &a, size_t seed) noexcept
{
    // Each result becomes the seed of the next call. Dropping one of the assignments would take
    // that field out of the hash.
    seed = qHashMulti(seed, a.id, a.fileName, a.status);
    seed = hashOptional(a.diffPreview, seed);
    seed = hashOptional(a.additions, seed);
    seed = hashOptional(a.deletions, seed);
    return hashOptional(a.modifiedAt, seed);
}

// FocusCommitActivity

QJsonObject FocusCommitActivity::toJson(JsonDateStyle) const
{
    // The record holds no date, so the style is accepted only to keep the same signature as the
    // other records and has no effect.
    return QJsonObject{{QLatin1String("id"), id}, {QLatin1String("summary"), summary}};
}

std::optional<FocusCommitActivity> FocusCommitActivity::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    FocusCommitActivity activity{read.string(QLatin1String("id")), read.string(QLatin1String("summary"))};
    if (!read.ok())
        return std::nullopt;
    return activity;
}

size_t qHash(const FocusCommitActivity &a, size_t seed) noexcept
{
    return qHashMulti(seed, a.id, a.summary);
}

// FocusProcessActivity

QJsonObject FocusProcessActivity::toJson(JsonDateStyle) const
{
    // Here too the date style goes unused, for want of a date to write.
    return QJsonObject{{QLatin1String("id"), id},
                       {QLatin1String("processName"), processName},
                       {QLatin1String("commandLine"), commandLine}};
}

std::optional<FocusProcessActivity> FocusProcessActivity::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    FocusProcessActivity activity{read.string(QLatin1String("id")), read.string(QLatin1String("processName")),
                                  read.string(QLatin1String("commandLine"))};
    if (!read.ok())
        return std::nullopt;
    return activity;
}

size_t qHash(const FocusProcessActivity &a, size_t seed) noexcept
{
    return qHashMulti(seed, a.id, a.processName, a.commandLine);
}

// FocusGoalActivity

QJsonObject FocusGoalActivity::toJson(JsonDateStyle style) const
{
    // The timestamp is required and follows the given style, while timeUsedSeconds further down is
    // a plain integer that no style touches.
    QJsonObject object{{QLatin1String("id"), id},
                       {QLatin1String("timestamp"), dateToJson(timestamp, style)},
                       {QLatin1String("title"), title},
                       {QLatin1String("status"), status}};
    insertOptional(object, QLatin1String("detail"), detail);
    insertOptional(object, QLatin1String("tokensUsed"), tokensUsed);
    insertOptional(object, QLatin1String("timeUsedSeconds"), timeUsedSeconds);
    return object;
}

std::optional<FocusGoalActivity> FocusGoalActivity::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    // Four required fields come first and three optional ones after them. The last two are both
    // optional integers, so exchanging them would compile and swap tokens with seconds.
    FocusGoalActivity activity{read.string(QLatin1String("id")),
                               read.date(QLatin1String("timestamp")),
                               read.string(QLatin1String("title")),
                               read.string(QLatin1String("status")),
                               read.optionalString(QLatin1String("detail")),
                               read.optionalInteger(QLatin1String("tokensUsed")),
                               read.optionalInteger(QLatin1String("timeUsedSeconds"))};
    if (!read.ok())
        return std::nullopt;
    return activity;
}

size_t qHash(const FocusGoalActivity &a, size_t seed) noexcept
{
    // The required fields go in together and their result seeds the optional ones. Equal records
    // need equal hashes, so nothing outside the compared fields may be mixed in.
    seed = qHashMulti(seed, a.id, a.timestamp, a.title, a.status);
    seed = hashOptional(a.detail, seed);
    seed = hashOptional(a.tokensUsed, seed);
    return hashOptional(a.timeUsedSeconds, seed);
}

} // namespace qm
