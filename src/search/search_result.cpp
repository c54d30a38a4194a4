/*
 * Maps result kinds to text and back, and builds a row's id from that text and its title, subtitle
 * and detail. The reverse lookup compares against rawValue, so the names are written down once.
 */
#include "search/search_result.h"

namespace qm {

namespace {

// A kind missing here would still have a raw value but could not be read back from it.
constexpr SearchResultKind allKinds[] = {
    SearchResultKind::file,     SearchResultKind::repoContent,    SearchResultKind::commit,
    SearchResultKind::diff,     SearchResultKind::toolCall,       SearchResultKind::todo,
    SearchResultKind::config,   SearchResultKind::writableModule, SearchResultKind::activity,
    SearchResultKind::focusHistory,
};

} // namespace

QString rawValue(SearchResultKind kind)
{
    switch (kind) {
    case SearchResultKind::file: return QStringLiteral("file");
    case SearchResultKind::repoContent: return QStringLiteral("repoContent");
    case SearchResultKind::commit: return QStringLiteral("commit");
    case SearchResultKind::diff: return QStringLiteral("diff");
    case SearchResultKind::toolCall: return QStringLiteral("toolCall");
    case SearchResultKind::todo: return QStringLiteral("todo");
    case SearchResultKind::config: return QStringLiteral("config");
    case SearchResultKind::writableModule: return QStringLiteral("writableModule");
    case SearchResultKind::activity: return QStringLiteral("activity");
    // Leaves the switch for the final return, so every path gives a value.
    case SearchResultKind::focusHistory: break;
    }
    return QStringLiteral("focusHistory");
}

std::optional<SearchResultKind> searchResultKindFromRawValue(QStringView raw)
{
    for (SearchResultKind kind : allKinds) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

QString SearchResult::id() const
{
    return rawValue(kind) + u'|' + title + u'|' + subtitle.value_or(QString()) + u'|' + detail.value_or(QString());
}

} // namespace qm
