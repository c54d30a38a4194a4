#pragma once

// SidebarRowListView: a long list inside a card, as one item view whose rows a painter
// draws (no widget per row). The list is as tall as all its rows, so the card's body
// scrolls it; it is transparent, has no frame, scrollers or keyboard focus, and a
// pressed row is drawn at half opacity like a sidebar button. Each row is a list item
// with an accessible text and an optional tooltip.
//
// The card keeps the rows' data in its painter and hands the list the rows' keys and
// texts: rows with the same keys in the same order are repainted in place; otherwise
// the list starts over. Fonts are worked out again (and rows measured again) when the
// sidebar's text size or the theme changes.

#include "ui/theme/quillmarsh_monospace_scope.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QListView>
#include <memory>
#include <optional>
#include <utility>

namespace qm {

class SidebarRowModel;
class ThemeManager;

class SidebarRowPainter {
public:
    virtual ~SidebarRowPainter() = default;
    // Works out the fonts and colours for `context` (the list) and the theme in force.
    virtual void restyle(const QWidget *context, const ThemeManager &theme) = 0;
    virtual int rowHeight(int row, int width) const = 0;
    virtual void paintRow(QPainter &painter, const QRect &rect, int row) const = 0;
};

class SidebarRowListView : public QListView {
    Q_OBJECT
public:
    struct Row {
        QString key;
        QString accessibleText;
        QString toolTip;
        bool operator==(const Row &) const = default;
    };

    SidebarRowListView(std::unique_ptr<SidebarRowPainter> painter, const ThemeManager &theme,
                       QWidget *parent = nullptr);
    ~SidebarRowListView() override;

    SidebarRowPainter &painter() const { return *m_painter; }
    // New rows; the painter already holds their data.
    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const;
    qsizetype rowCount() const;
    // The row under a point of the list, if any.
    std::optional<int> rowAt(const QPoint &position) const;
    QRect rowRect(int row) const;
    std::optional<int> pressedRow() const { return m_pressedRow; }
    // Fonts, colours and row heights again (a theme change).
    void restyle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void rowClicked(int row);
    // A right click on a row, at `globalPosition`.
    void rowMenuRequested(int row, const QPoint &globalPosition);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void updateHeight();
    // The text size and monospace scope the fonts were worked out for.
    std::pair<double, std::optional<QuillmarshMonospaceScope>> styledEnvironment() const;

    const ThemeManager &m_theme;
    std::unique_ptr<SidebarRowPainter> m_painter;
    SidebarRowModel *m_model;
    int m_contentHeight = 0;
    std::optional<int> m_pressedRow;
    std::pair<double, std::optional<QuillmarshMonospaceScope>> m_styledEnvironment;
};

} // namespace qm
