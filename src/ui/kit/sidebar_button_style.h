#pragma once

#include <QtWidgets/QProxyStyle>

namespace qm {

class ThemeManager;

// Plain icon and text buttons: only the label is drawn, at half opacity while pressed;
// no bevel, padding or focus ring, and the button takes no keyboard focus.
// For QPushButton and QToolButton.
class SidebarButtonStyle : public QProxyStyle {
    Q_OBJECT
public:
    SidebarButtonStyle();

    // The instance buttons share, owned by the application.
    static SidebarButtonStyle *shared();
    // Gives `button` this style (the shared instance unless another is given).
    static void apply(QWidget *button, SidebarButtonStyle *style = shared());

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget) const override;
};

} // namespace qm
