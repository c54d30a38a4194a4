/*
 * Shows a parsed diff in a text view with two number columns and swaps in a label when a search
 * finds nothing. The diff is parsed once, in the constructor, and the result stays fixed.
 * applyTheme turns it into rows and styles for the view and then runs the filter again, while a
 * change of the search text runs the filter alone. The stacked layout's current page is the one
 * record of whether the label is showing.
 */
#include "ui/viewer/diff_with_line_numbers.h"

#include "base/locale_text_query.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/theme.h"
#include "ui/viewer/code_lines.h"
#include "ui/viewer/numbered_text_view.h"
#include "ui/viewer/viewer_style.h"
#include "ui/viewer/viewer_search_text.h"
#include "ui/viewer/viewer_text.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>

namespace qm {

namespace {

// A kind's position here is its style number. applyTheme builds the styles in this order and looks
// each row's kind up in it, so a kind left out would get number 5, one past the last style.
constexpr DiffLineKind styleOrder[] = {DiffLineKind::hunkHeader, DiffLineKind::fileHeader, DiffLineKind::added,
                                       DiffLineKind::removed, DiffLineKind::context};

} // namespace

// The search text is kept by reference and read again on a theme change, so it must outlive this
// widget.
DiffWithLineNumbers::DiffWithLineNumbers(const QString &diff, ViewerSearchText &searchText, QWidget *parent)
    : QWidget(parent), m_parsed(parseDiffLines(diff)), m_text(new NumberedTextView(this)),
      m_noMatches(new QLabel(this)), m_stack(new QStackedLayout(this)), m_searchText(searchText)
{
    setObjectName(QStringLiteral("diffWithLineNumbers"));
    m_text->setObjectName(QStringLiteral("diffText"));
    m_text->setAccessibleName(QStringLiteral("Diff"));
    m_noMatches->setObjectName(QStringLiteral("noMatches"));
    m_noMatches->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_noMatches->setContentsMargins(14, 14, 14, 14);
    m_stack->addWidget(m_text);
    m_stack->addWidget(m_noMatches);

    NumberedTextView::GutterLayout gutter;
    gutter.leading = 12;
    // Both columns are sized for the largest number they will hold. Once is enough, as the parsed
    // diff doesn't change afterwards.
    gutter.columnWidths = {digitWidth(m_parsed.maxOldLine), digitWidth(m_parsed.maxNewLine)};
    gutter.columnSpacing = 4;
    gutter.rule = true;
    gutter.ruleSpacing = 8;
    m_text->setGutterLayout(gutter);

    connect(&searchText, &ViewerSearchText::changed, this, &DiffWithLineNumbers::applyFilter);
    followViewerTheme(this, [this] { applyTheme(); });
}

QString DiffWithLineNumbers::noMatchesMessage() const
{
    return m_stack->currentWidget() == m_noMatches ? m_noMatches->text() : QString();
}

void DiffWithLineNumbers::applyTheme()
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    std::vector<NumberedTextView::RowStyle> styles;
    for (DiffLineKind kind : styleOrder) {
        const DiffLineStyle style = diffLineStyle(kind);
        styles.push_back({style.text.resolved(theme),
                          style.background ? style.background->resolved(theme) : QColor(), style.bold});
    }
    std::vector<NumberedTextView::Row> rows;
    rows.reserve(size_t(m_parsed.lines.size()));
    for (const DiffLine &line : m_parsed.lines) {
        NumberedTextView::Row row;
        row.text = line.text;
        row.numbers[0] = line.oldLine;
        row.numbers[1] = line.newLine;
        row.style = int(std::find(std::begin(styleOrder), std::end(styleOrder), line.kind) - std::begin(styleOrder));
        rows.push_back(std::move(row));
    }
    m_text->setColors(theme.background, withOpacity(theme.text3, 0.4), withOpacity(theme.borderStrong, 0.4));
    m_text->setFonts(viewerFont(11, QFont::Normal, QuillmarshMonospaceScope::diffViews),
                     viewerFont(10, QFont::Normal, QuillmarshMonospaceScope::diffViews));
    m_text->setRows(std::move(rows), std::move(styles));
    m_noMatches->setFont(Theme::displayFont(11));
    QPalette colors = m_noMatches->palette();
    colors.setColor(QPalette::WindowText, theme.text3);
    m_noMatches->setPalette(colors);
    // Comes after setRows, so that the current search is applied to the new rows, and also
    // refreshes the label or page.
    applyFilter(m_searchText.text());
}

void DiffWithLineNumbers::applyFilter(const QString &searchText)
{
    const QString query = viewerSearchQuery(searchText);
    std::vector<bool> visible(size_t(m_parsed.lines.size()), true);
    // An empty diff leaves this false even without a query, but the label also needs a query, so
    // the empty text view is shown then.
    bool any = query.isEmpty() && !visible.empty();
    if (!query.isEmpty()) {
        const LocaleTextQuery matcher(query);
        for (qsizetype index = 0; index < m_parsed.lines.size(); ++index) {
            visible[size_t(index)] = matcher.isFoundIn(m_parsed.lines[index].text);
            any = any || visible[size_t(index)];
        }
    }
    // The hidden text view isn't given the all-false list. The next filter that finds something,
    // or an empty query, sets its rows before it is shown again.
    if (!any && !query.isEmpty()) {
        m_noMatches->setText(noMatchesText(query));
        m_stack->setCurrentWidget(m_noMatches);
        return;
    }
    m_text->setVisibleRows(visible);
    m_stack->setCurrentWidget(m_text);
}

} // namespace qm
