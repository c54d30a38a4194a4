#pragma once

#include <QtWidgets/QProxyStyle>

namespace qm {

class ThemeManager;

// Action buttons: the label padded 9 by 5 on a rounded fill of the theme's surface, or,
// when prominent, of its accent with a thin accent border; the whole dims while pressed.
// Font and text colour stay the caller's. The button takes no keyboard focus and is
// redrawn when the theme changes. For QPushButton and QToolButton.
class SidebarActionButtonStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 9;
    static constexpr int verticalPadding = 5;
    static constexpr double cornerRadius = 7;

    SidebarActionButtonStyle(bool prominent, const ThemeManager &manager);

    bool prominent() const { return m_prominent; }

    // The plain and the prominent instance buttons share, owned by the application.
    static SidebarActionButtonStyle *shared(bool prominent);
    // Gives `button` the shared style, or `style`, and takes its keyboard focus away.
    static void apply(QWidget *button, bool prominent);
    static void apply(QWidget *button, SidebarActionButtonStyle *style);

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::unpolish;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget) const override;

private:
    void drawBackground(QPainter *painter, const QRect &rect) const;

    bool m_prominent;
    const ThemeManager &m_manager;
};

} // namespace qm
