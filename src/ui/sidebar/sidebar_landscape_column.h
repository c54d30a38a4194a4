#pragma once

// SidebarLandscapeColumn: one column of the bottom edge's module row: a vertically
// scrolling area of a fixed width whose content (cards, group headers or the footer)
// stands at the top, the theme's section spacing apart and inset 2 on every side.

#include <QtWidgets/QScrollArea>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

class SidebarLandscapeColumn : public QScrollArea {
    Q_OBJECT
public:
    SidebarLandscapeColumn(const ThemeManager &theme, QWidget *parent = nullptr);

    // The widgets the column shows, top to bottom; those it showed before and no longer
    // holds are taken out of it (not hidden).
    void setItems(const QList<QWidget *> &items);
    const QList<QWidget *> &items() const { return m_items; }
    void setSpacing(int spacing);
    void setTopInset(int inset);

private:
    QWidget *m_content;
    QVBoxLayout *m_layout;
    QList<QWidget *> m_items;
};

} // namespace qm
