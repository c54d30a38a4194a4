#pragma once

#include <QtCore/QHash>
#include <QtGui/QFont>
#include <QtWidgets/QStyledItemDelegate>
#include <optional>

namespace qm {

class GlobalSearchResultsList;
class GlobalSearchResultsListModel;
class ThemeManager;

// Paints the global search's rows (count line with its progress, section headers,
// results, the no-match line) and tells the list how tall each is at its width, room
// above included. Heights are kept until the rows, the width or the theme change.
class GlobalSearchRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Room around the rows inside the list, and inside a row.
    static constexpr int listPadding = 14;
    static constexpr int rowPaddingH = 8;
    static constexpr int rowPaddingV = 6;
    static constexpr int iconWidth = 14;
    static constexpr int iconSpacing = 8;
    static constexpr int lineSpacing = 2;
    static constexpr int progressSide = 12;
    static constexpr double cornerRadius = 7;

    GlobalSearchRowDelegate(const GlobalSearchResultsListModel &rows, const ThemeManager &theme,
                            GlobalSearchResultsList *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Fonts again and heights forgotten (a theme change); heights forgotten (new rows).
    void restyle();
    void forgetHeights();
    // The room around a row within its item rectangle: the list's padding at the sides,
    // above the first and below the last row, and the row's spacing above it.
    QMargins rowMargins(int row) const;

private:
    struct Fonts {
        QFont countText;
        QFont progressText;
        QFont sectionTitle;
        QFont sectionCount;
        QFont icon;
        QFont title;
        QFont subtitle;
        QFont detail;
        QFont noMatch;
    };
    const Fonts &fonts() const;
    int contentWidth() const;
    int textWidth() const;
    int rowHeight(int row) const;
    QStringList detailLines(const QString &detail) const;
    void paintCountLine(QPainter &painter, const QRect &area) const;
    void paintSectionHeader(QPainter &painter, const QRect &area, int row) const;
    void paintResult(QPainter &painter, const QRect &area, int row, bool hovered) const;

    const GlobalSearchResultsListModel &m_rows;
    const ThemeManager &m_theme;
    GlobalSearchResultsList *m_list;
    mutable std::optional<Fonts> m_fonts;
    mutable QHash<int, int> m_heights;
    mutable int m_heightsWidth = -1;
};

} // namespace qm
