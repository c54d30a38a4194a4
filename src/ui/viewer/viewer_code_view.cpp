/*
 * Splits a file's text into lines once and filters those lines again whenever the search text
 * changes. The lines kept become numbered, coloured rows in the text view, or a message takes its
 * place in the stack when none are left. A theme change takes the same path, because the rows'
 * styles hold colours already resolved for one theme.
 */
#include "ui/viewer/viewer_code_view.h"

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

// The search text is held by reference, so it has to outlive this view.
ViewerCodeView::ViewerCodeView(const QString &text, const QString &fileType, ViewerSearchText &searchText,
                               QWidget *parent)
    : QWidget(parent), m_lines(viewerRowLines(text)), m_fileType(fileType), m_searchText(searchText),
      m_text(new NumberedTextView(this)), m_noMatches(new QLabel(this)), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("codeContentView"));
    m_text->setObjectName(QStringLiteral("codeText"));
    m_text->setAccessibleName(QStringLiteral("File text"));
    m_noMatches->setObjectName(QStringLiteral("noMatches"));
    m_noMatches->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_noMatches->setContentsMargins(14, 14, 14, 14);
    m_stack->addWidget(m_text);
    m_stack->addWidget(m_noMatches);
    connect(&searchText, &ViewerSearchText::changed, this, &ViewerCodeView::applyFilter);
    followViewerTheme(this, [this] { applyTheme(); });
}

QString ViewerCodeView::noMatchesMessage() const
{
    // Empty while the text is showing, even if the label still holds the message of an earlier
    // search.
    return m_stack->currentWidget() == m_noMatches ? m_noMatches->text() : QString();
}

void ViewerCodeView::applyTheme()
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    const QFont codeFont = viewerFont(11, QFont::Normal, QuillmarshMonospaceScope::sourceViews);
    // The rule colour is left invalid because applyFilter's layout draws no rule.
    m_text->setColors(theme.background, withOpacity(theme.text3, 0.4), QColor());
    m_text->setFonts(codeFont, codeFont);
    m_noMatches->setFont(Theme::displayFont(11));
    QPalette colors = m_noMatches->palette();
    colors.setColor(QPalette::WindowText, theme.text3);
    m_noMatches->setPalette(colors);
    applyFilter();
}

void ViewerCodeView::applyFilter()
{
    const QString query = viewerSearchQuery(m_searchText.text());
    const CodeViewLines kept = codeViewLines(m_lines, query);
    if (kept.noMatches) {
        m_noMatches->setText(noMatchesText(query));
        m_stack->setCurrentWidget(m_noMatches);
        // The text view keeps its former rows behind the message; the next search that keeps lines
        // replaces them.
        return;
    }
    const ThemeDefinition &theme = ThemeManager::shared().current();
    // Few distinct colours: one style each.
    std::vector<ThemeColor> colors;
    std::vector<NumberedTextView::RowStyle> styles;
    std::vector<NumberedTextView::Row> rows;
    rows.reserve(size_t(kept.lines.size()));
    // Counts the lines kept, not their places in the file: if only the 3rd and 9th lines match,
    // they are numbered 1 and 2.
    qint64 number = 0;
    for (const QString &line : kept.lines) {
        const ThemeColor color = viewerFileColor(m_fileType, line);
        // colors and styles grow together, so an index in one fits the other. Lines coloured A, B,
        // A give two styles and the row styles 0, 1, 0.
        auto found = std::find(colors.begin(), colors.end(), color);
        if (found == colors.end()) {
            colors.push_back(color);
            styles.push_back({color.resolved(theme), QColor(), false});
            // push_back may move the storage and leave the iterator invalid, so it is taken anew.
            found = colors.end() - 1;
        }
        NumberedTextView::Row row;
        row.text = line;
        row.numbers[0] = ++number;
        row.style = int(found - colors.begin());
        rows.push_back(std::move(row));
    }
    if (kept.cutShortNote) {
        // Unnumbered and faint: a note under the last line, not a line of the file.
        NumberedTextView::Row note;
        note.text = *kept.cutShortNote;
        // Read before the push below, so it is the index the new style will get.
        note.style = int(styles.size());
        styles.push_back({theme.text3, QColor(), false});
        rows.push_back(std::move(note));
    }
    NumberedTextView::GutterLayout gutter;
    gutter.leading = 14;
    gutter.columnWidths = {kept.gutterWidth};
    // The layout goes in before the rows, because setRows reads it for the column widths and the
    // document margin.
    m_text->setGutterLayout(gutter);
    m_text->setRows(std::move(rows), std::move(styles));
    m_stack->setCurrentWidget(m_text);
}

} // namespace qm
