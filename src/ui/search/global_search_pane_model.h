#pragma once

// What the global search pane shows for a query, its result sections and whether a
// repository search runs: the empty state while the query is blank, else a flat list of
// rows (the count line, then each section's header and results, or the no-match line),
// each with the room the pane leaves above it. The texts of the pane and the symbol of
// each kind of result are here too; the widgets only draw them.

#include "search/search_result.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace qm {

// The symbol drawn before a result of `kind`.
QString searchResultIconName(SearchResultKind kind);

namespace GlobalSearchPaneText {

inline const QString title = QStringLiteral("Search");
inline const QString back = QStringLiteral("Back");
inline const QString prompt = QStringLiteral("Search files, commits, tools, config, todo");
inline const QString searchingRepo = QStringLiteral("Searching repo content…");
inline const QString emptyHeading = QStringLiteral("Search across the current project context.");
inline const QString emptyDescription = QStringLiteral(
    "Search covers files, docs and config content, commits, diffs, tool calls, agent todo, agent config, writable "
    "modules, recent activity, and retained since-last-focus history.");

struct Hint {
    QString symbol;
    QString text;
    bool operator==(const Hint &) const = default;
};
// The empty state's five hints, in order.
const QList<Hint> &hints();

// "1 result", "0 results", "7 results".
QString countText(qsizetype count);
// `No matches for "<query>"`, the query trimmed.
QString noMatchText(const QString &query);

} // namespace GlobalSearchPaneText

struct GlobalSearchPaneRow {
    enum class Kind { countLine, sectionHeader, result, noMatch };

    Kind kind = Kind::countLine;
    // Section headers and results: the section's position in the sections.
    qsizetype section = -1;
    // Results: the position in the section.
    qsizetype result = -1;
    // Room above the row: 0 at the top, 16 between blocks, 6 under a section header,
    // 2 between results.
    int spacingAbove = 0;

    bool operator==(const GlobalSearchPaneRow &) const = default;
};

struct GlobalSearchPaneContent {
    static constexpr int blockSpacing = 16;
    static constexpr int headerSpacing = 6;
    static constexpr int resultSpacing = 2;

    // The query is blank: the empty state instead of the rows.
    bool showsEmptyState = true;
    QList<GlobalSearchPaneRow> rows;
    // The count line's text and whether it shows the repository search's progress.
    QString countText;
    bool showsProgress = false;
    // The no-match line's text when it shows, else empty.
    QString noMatchText;

    static GlobalSearchPaneContent make(const QString &query, const QList<SearchSection> &sections,
                                        bool isSearchingRepo);
    bool operator==(const GlobalSearchPaneContent &) const = default;
};

} // namespace qm
