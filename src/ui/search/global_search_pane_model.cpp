/*
 * Turns a query, its sections and the repository search flag into plain values that can be
 * compared. Rows hold positions in the sections, not copies of results, so a content is only
 * meaningful beside the list it was made from. A blank query ends early with no rows; otherwise
 * the count line comes first and the sections follow in their given order.
 */
#include "ui/search/global_search_pane_model.h"

#include "base/sidebar_display_texts.h"
#include "search/global_search_results.h"

namespace qm {

QString searchResultIconName(SearchResultKind kind)
{
    switch (kind) {
    case SearchResultKind::file:
        return QStringLiteral("doc");
    case SearchResultKind::repoContent:
        return QStringLiteral("text.magnifyingglass");
    case SearchResultKind::commit:
        return QStringLiteral("clock.arrow.circlepath");
    case SearchResultKind::diff:
        return QStringLiteral("square.split.2x1");
    case SearchResultKind::toolCall:
        return QStringLiteral("hammer");
    case SearchResultKind::todo:
        return QStringLiteral("checklist");
    case SearchResultKind::config:
        return QStringLiteral("slider.horizontal.3");
    case SearchResultKind::writableModule:
        return QStringLiteral("square.and.pencil");
    case SearchResultKind::activity:
        return QStringLiteral("bolt");
    case SearchResultKind::focusHistory:
        return QStringLiteral("clock.badge.exclamationmark");
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new kind lacks a case.
    return QStringLiteral("doc");
}

namespace GlobalSearchPaneText {

const QList<Hint> &hints()
{
    // Built on the first call and shared by reference from then on.
    static const QList<Hint> list{
        {QStringLiteral("doc.text"), QStringLiteral("Open matching files in the windowed inspector.")},
        {QStringLiteral("clock.arrow.circlepath"),
         QStringLiteral("Search live tool calls, todo items, and recent activity already loaded in Quillmarsh.")},
        {QStringLiteral("clock.badge.exclamationmark"),
         QStringLiteral("Search recent focus returns and project deltas when you come back to a repo.")},
        {QStringLiteral("square.and.pencil"),
         QStringLiteral("Search writable module content, including the agent journal and staged commands.")},
        {QStringLiteral("text.magnifyingglass"),
         QStringLiteral("Repo content search targets docs and config-shaped files to stay fast.")},
    };
    return list;
}

QString countText(qsizetype count)
{
    return countedNoun(count, QStringLiteral("result"));
}

QString noMatchText(const QString &query)
{
    return QStringLiteral("No matches for \"") + query.trimmed() + QLatin1Char('"');
}

} // namespace GlobalSearchPaneText

GlobalSearchPaneContent GlobalSearchPaneContent::make(const QString &query, const QList<SearchSection> &sections,
                                                      bool isSearchingRepo)
{
    GlobalSearchPaneContent content;
    // A query of spaces alone counts as blank. The other members then keep their defaults, so no
    // progress shows even while a repository search runs.
    content.showsEmptyState = query.trimmed().isEmpty();
    if (content.showsEmptyState)
        return content;
    using Kind = GlobalSearchPaneRow::Kind;
    content.countText = GlobalSearchPaneText::countText(GlobalSearchResults::totalResultCount(sections));
    content.showsProgress = isSearchingRepo;
    // The count line is row 0 whenever there are rows; the list and its model rely on this to
    // refresh the progress through index 0.
    content.rows.append({Kind::countLine, -1, -1, 0});
    // While the repository search runs, no sections yet means a count line alone, as matches may
    // still come.
    if (sections.isEmpty() && !isSearchingRepo) {
        content.noMatchText = GlobalSearchPaneText::noMatchText(query);
        content.rows.append({Kind::noMatch, -1, -1, blockSpacing});
        return content;
    }
    // Sections with two and one results give, after the count line, header (0, -1) with 16 above,
    // results (0, 0) with 6 and (0, 1) with 2, then header (1, -1) with 16 and result (1, 0) with
    // 6. A section without results still gets its header.
    for (qsizetype section = 0; section < sections.size(); ++section) {
        content.rows.append({Kind::sectionHeader, section, -1, blockSpacing});
        for (qsizetype result = 0; result < sections[section].results.size(); ++result)
            content.rows.append({Kind::result, section, result, result == 0 ? headerSpacing : resultSpacing});
    }
    return content;
}

} // namespace qm
