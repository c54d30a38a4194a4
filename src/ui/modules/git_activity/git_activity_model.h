#pragma once

// What the Git Activity card draws, derived from the store's cross-project rows and
// the panel's choices on every refresh: the totals panel's cells, the heat strip, the
// project rows' headers and details, and the Recent Commits entries. Colours are theme
// roles; dates are written for a `now` and the user's locale.

#include "history/global_activity_hero_totals.h"
#include "models/global_git_activity.h"
#include "models/global_project_activity_summary.h"
#include "models/global_project_choices.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

// A piece of a line in one colour.
struct ColoredText {
    QString text;
    ThemeColor color;
    bool operator==(const ColoredText &) const = default;
};

// --- Totals panel and heat strip ---

struct GlobalActivityHeroCell {
    QString label; // upper case
    QList<ColoredText> value;
    double valueSize = 23;
    bool operator==(const GlobalActivityHeroCell &) const = default;
};
// Commits, Projects, Lines, Focused.
QList<GlobalActivityHeroCell> globalActivityHeroCells(const GlobalActivityHeroTotals &totals);

// text1 at 0.06 for an empty bucket; green from 0.25 to 0.95 with the count's share of
// the busiest bucket.
ThemeColor globalActivityHeatColor(qint64 count, qint64 maxCount);

struct GlobalActivityHeatStripModel {
    // "Commits by hour" or "Commits by day", then " · 12 total".
    QString title;
    QString total;
    QList<ThemeColor> bars;
    // "12 AM", "12 PM", "11 PM"; or "6d ago", "today".
    QStringList axis;
    bool operator==(const GlobalActivityHeatStripModel &) const = default;
};
// None when no bucket is above 0.
std::optional<GlobalActivityHeatStripModel> globalActivityHeatStrip(const QList<qint64> &buckets, qint64 totalCommits);

// --- Project rows ---

struct GlobalProjectRowModel {
    QString projectPath;
    QString projectName;
    // The three-line header of the Dirty filter.
    bool dirtyHeader = false;
    // "last 2:05 PM", "last —".
    QString lastFocusText;
    // "1 dirty", "3 dirty".
    QString dirtyText;
    // The branch, or "no branch".
    QString branchText;
    // "5 files".
    QString fileCountText;
    // "focused 1h 5m" (the Dirty header's last line).
    QString focusedText;
    // "2 commits" in green, "0 commits" in text3.
    ColoredText commitText;
    // "+12" "/" "-0"; else the dirty text in orange; else "clean".
    QList<ColoredText> changeLine;
    // The focus pill and the bar's fraction, only while some listed row has focus time.
    struct Pill {
        QString text;
        bool active = false;
        bool operator==(const Pill &) const = default;
    };
    std::optional<Pill> pill;
    std::optional<double> focusFraction;
    // "Hide web project".
    QString hideTitle;
    bool operator==(const GlobalProjectRowModel &) const = default;
};

// The focus bar's fill: seconds ÷ max(maxSeconds, 1), held within 0 and 1.
double globalFocusBarFraction(double seconds, double maxSeconds);
GlobalProjectRowModel globalProjectRowModel(const GlobalProjectActivitySummary &project, double maxFocusSeconds,
                                            GlobalProjectFilterMode filter, Date now);

struct GlobalProjectDetailModel {
    static constexpr qsizetype focusLimit = 4;
    static constexpr qsizetype commitLimit = 6;
    static constexpr qsizetype fileChangeLimit = 8;

    // The Today group's values: Focus, Last, Live, Git.
    QString focusValue;
    QString lastValue;
    QString liveValue;
    QString gitValue;
    QString path;
    std::optional<QString> githubRepo;

    struct Focus {
        QString id;
        QString label;
        QString time;
        QString rollup;
        bool operator==(const Focus &) const = default;
    };
    struct Commit {
        QString id;
        QString subject;
        // "a1b2c3d · 2:05 PM".
        QString meta;
        bool operator==(const Commit &) const = default;
    };
    struct FileChange {
        QString id;
        QString status;
        QString name;
        // "from old/a.txt" for a rename, else the line counts "+3 -1", else nothing.
        std::optional<QString> note;
        bool operator==(const FileChange &) const = default;
    };
    // The first few of each, in the row's order.
    QList<Focus> focuses;
    QList<Commit> commits;
    QList<FileChange> fileChanges;
    bool operator==(const GlobalProjectDetailModel &) const = default;
};
GlobalProjectDetailModel globalProjectDetailModel(const GlobalProjectActivitySummary &project, Date now);

// --- Recent Commits ---

struct GlobalRecentCommitModel {
    static constexpr qsizetype limit = 12;

    QString id;
    QString repoName;
    QString relativeTime;
    QString shortHash;
    QString subject;
    bool operator==(const GlobalRecentCommitModel &) const = default;
};
// The first 12.
QList<GlobalRecentCommitModel> globalRecentCommitModels(const QList<GlobalGitCommitActivity> &commits, Date now);

// The first 7 characters of a hash.
QString shortCommitHash(const QString &hash);

} // namespace qm
