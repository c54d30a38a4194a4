#pragma once

// The rows of the global search: what kind of source a result comes from, its three
// lines of text and what it opens, grouped in titled sections.

#include "search/global_search_selection.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

// In section order.
enum class SearchResultKind { file, repoContent, commit, diff, toolCall, todo, config, writableModule, activity, focusHistory };

// The case names.
QString rawValue(SearchResultKind kind);
std::optional<SearchResultKind> searchResultKindFromRawValue(QStringView raw);

struct SearchResult {
    SearchResultKind kind = SearchResultKind::file;
    QString title;
    // May be present and empty (a history line without hash or date).
    std::optional<QString> subtitle;
    std::optional<QString> detail;
    // None: the row opens nothing.
    std::optional<GlobalSearchSelection> selection;

    // "<kind>|<title>|<subtitle>|<detail>", absent texts empty; the selection takes no
    // part, so two rows can share it.
    QString id() const;
    bool operator==(const SearchResult &) const = default;
};

struct SearchSection {
    QString title;
    QList<SearchResult> results;

    const QString &id() const { return title; }
    bool operator==(const SearchSection &) const = default;
};

} // namespace qm
