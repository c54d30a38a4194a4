#pragma once

#include "ui/theme/theme_manager.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

QT_BEGIN_NAMESPACE
class QAbstractScrollArea;
class QWidget;
QT_END_NAMESPACE

namespace qm {

class SidebarOverlayScroller;

// The look of every scroll view of the sidebar and the Settings window: no frame and no
// background of its own (the panel shows through), 4 px of room above and below a
// QScrollArea's content, and thin overlay scrollers, inset 4 px from the trailing edge,
// whose opacity follows the theme in force. Auto-hidden scrollers show while the mouse
// is over the view and for a moment after it scrolls. Lives as a child of the area.
class SidebarScrollViewChrome : public QObject {
    Q_OBJECT
public:
    static constexpr int contentMargin = 4;
    static constexpr int trailingInset = 4;
    static constexpr int revealAfterScrollMs = 1000;

    // Applies the chrome to the first scroll area among `widget` and its ancestors (a
    // scroll area, or content inside one), or updates the flags of the chrome it has.
    // Null when there is no scroll area; nothing happens then.
    static SidebarScrollViewChrome *apply(QWidget *widget, bool alwaysShowScrollers, bool showsScrollers,
                                          const ThemeManager &manager = ThemeManager::shared());

    bool alwaysShowScrollers() const { return m_alwaysShowScrollers; }
    bool showsScrollers() const { return m_showsScrollers; }
    bool autohidesScrollers() const { return !(m_alwaysShowScrollers && m_showsScrollers); }
    // 0 without scrollers; else by the theme's glass and dark flags.
    double scrollerAlpha() const;
    SidebarOverlayScroller *verticalScroller() const { return m_vertical; }
    SidebarOverlayScroller *horizontalScroller() const { return m_horizontal; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SidebarScrollViewChrome(QAbstractScrollArea *area, const ThemeManager &manager);
    void setFlags(bool alwaysShowScrollers, bool showsScrollers);
    void clearBackgroundAndAddContentMargins();
    void revealForScrolling();
    void updateScrollers();
    bool wantsVisible(const SidebarOverlayScroller *scroller) const;

    QAbstractScrollArea *m_area;
    const ThemeManager &m_manager;
    SidebarOverlayScroller *m_vertical;
    SidebarOverlayScroller *m_horizontal;
    QTimer m_revealTimer;
    QPointer<QWidget> m_marginedContent;
    bool m_alwaysShowScrollers = false;
    bool m_showsScrollers = true;
    bool m_hovered = false;
};

// The chrome for `widget`'s scroll area; see SidebarScrollViewChrome::apply.
inline SidebarScrollViewChrome *sidebarScrollViewChrome(QWidget *widget, bool alwaysShowScrollers = false,
                                                       bool showsScrollers = true)
{
    return SidebarScrollViewChrome::apply(widget, alwaysShowScrollers, showsScrollers);
}

} // namespace qm
