#pragma once

// What the Git History card derives from the store's git log graph: the first 30 lines,
// each parsed into its graph, hash, short date and message; the layout (a graph when a
// branch shows in the graphs, else commits grouped under day headers); and the items
// to draw in order. Pure functions, given the current year.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

inline const QString noGitHistoryText = QStringLiteral("No git history for the focused project.");

struct ParsedGitLine {
    // The graph characters before the commit, trimmed; may be empty.
    QString graph;
    // Absent on a line that only continues the graph.
    std::optional<QString> hash;
    // "3/5", or "3/5/25" for another year than the current one.
    std::optional<QString> shortDate;
    // The subject with its refs, or the trimmed rest of a line without a commit.
    QString message;
    bool operator==(const ParsedGitLine &) const = default;
};
ParsedGitLine parseGitLogLine(QStringView line, int currentYear);

struct GitHistoryDayGroup {
    // The index of the group's first line.
    qsizetype id = 0;
    // The short date its lines share; absent for a run of lines without one.
    std::optional<QString> label;
    QList<qsizetype> indices;
    bool operator==(const GitHistoryDayGroup &) const = default;
};
// Consecutive lines of the same short date (absent ones alike) form a group.
QList<GitHistoryDayGroup> gitHistoryDayGroups(const QList<std::optional<QString>> &dates);

// "3/5" gives "Mar 5", "12/31/24" "Dec 31 ’24"; a text that is no month/day stays as it is.
QString gitHistoryDayLabel(const QString &shortDate);
// "1 commit", "3 commits".
QString gitHistoryCommitCountText(qsizetype count);

struct GitHistoryItem {
    enum class Kind { dayHeader, commitRow };
    Kind kind = Kind::commitRow;
    // Header: the day label, the group's line count, whether its group is the first.
    QString label;
    qsizetype count = 0;
    bool isFirst = false;
    // Row: the line's index; whether it shows its own graph and date (else its hash).
    qsizetype index = 0;
    bool showsDate = true;
    bool operator==(const GitHistoryItem &) const = default;
};

struct GitHistoryModel {
    static constexpr qsizetype lineLimit = 30;

    // The shown lines, unparsed, and parsed.
    QStringList lines;
    QList<ParsedGitLine> parsed;
    bool graphLayout = false;
    QList<GitHistoryItem> items;

    bool isEmpty() const { return lines.isEmpty(); }
    // The row of the first shown line with this hash.
    std::optional<qsizetype> indexOfCommit(const QString &hash) const;
    bool operator==(const GitHistoryModel &) const = default;
};
GitHistoryModel gitHistoryModel(const QStringList &history, int currentYear);

// The repository folder's name; none without a root.
std::optional<QString> gitHistorySubtitle(const std::optional<QString> &gitRoot);

} // namespace qm
