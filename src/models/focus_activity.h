#pragma once

// The kinds of focus and the activity records a focus snapshot carries. An activity's
// `id` is its identity across snapshots: the history compares two snapshots by these
// ids, so the id forms are a stored format. Equality and hashing cover every field.

#include "base/date.h"
#include "models/json_coding.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

enum class FocusSourceKind { tmux, claudeDesktop, codex, t3Code };

QString rawValue(FocusSourceKind kind);
std::optional<FocusSourceKind> focusSourceKindFromRawValue(QStringView raw);
QList<FocusSourceKind> allFocusSourceKinds();
size_t qHash(FocusSourceKind kind, size_t seed = 0) noexcept;

struct FocusToolActivity {
    QString id;
    Date timestamp;
    QString toolName;
    QString detail;
    QString status;

    bool operator==(const FocusToolActivity &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    static std::optional<FocusToolActivity> fromJson(const QJsonObject &object);
};

struct FocusGitActivity {
    QString id;
    QString fileName;
    QString status;
    std::optional<QString> diffPreview;
    std::optional<qint64> additions;
    std::optional<qint64> deletions;
    // When the file's content last changed, as the file system told when the status was
    // read; absent for a file that is gone, and in records written before it was kept.
    std::optional<Date> modifiedAt;

    struct RenameComponents {
        QString from;
        QString to;
        bool operator==(const RenameComponents &) const = default;
    };
    // The two paths of "<old> -> <new>"; nothing when either side is empty.
    std::optional<RenameComponents> renameComponents() const;
    // "+12 -3"; nothing when neither count is above 0.
    std::optional<QString> lineDeltaSummary() const;

    bool operator==(const FocusGitActivity &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    static std::optional<FocusGitActivity> fromJson(const QJsonObject &object);
};

struct FocusCommitActivity {
    QString id;
    QString summary;

    bool operator==(const FocusCommitActivity &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    static std::optional<FocusCommitActivity> fromJson(const QJsonObject &object);
};

struct FocusProcessActivity {
    QString id;
    QString processName;
    QString commandLine;

    bool operator==(const FocusProcessActivity &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    static std::optional<FocusProcessActivity> fromJson(const QJsonObject &object);
};

struct FocusGoalActivity {
    QString id;
    Date timestamp;
    QString title;
    QString status;
    std::optional<QString> detail;
    std::optional<qint64> tokensUsed;
    std::optional<qint64> timeUsedSeconds;

    bool operator==(const FocusGoalActivity &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    static std::optional<FocusGoalActivity> fromJson(const QJsonObject &object);
};

size_t qHash(const FocusToolActivity &activity, size_t seed = 0) noexcept;
size_t qHash(const FocusGitActivity &activity, size_t seed = 0) noexcept;
size_t qHash(const FocusCommitActivity &activity, size_t seed = 0) noexcept;
size_t qHash(const FocusProcessActivity &activity, size_t seed = 0) noexcept;
size_t qHash(const FocusGoalActivity &activity, size_t seed = 0) noexcept;

} // namespace qm
