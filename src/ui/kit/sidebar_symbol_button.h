#pragma once

// SidebarSymbolButton: a button drawn as one symbol centred in a fixed frame, all of
// the frame taking clicks, in the sidebar's plain button look: no bevel, no focus ring,
// the label at half opacity while pressed, and never the keyboard focus. Its colour is
// a fixed one or a role of the theme in force; while disabled it may take another
// colour and dim as a whole. A decoration drawn over the symbol (the theme button's
// swatch) can be given. Tells when the pointer enters it.

#include "ui/theme/theme_color.h"

#include <QtWidgets/QAbstractButton>
#include <functional>
#include <optional>

namespace qm {

class ThemeManager;

class SidebarSymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    using Decoration = std::function<void(QPainter &painter, const QRectF &frame, const ThemeDefinition &theme)>;

    SidebarSymbolButton(const ThemeManager &theme, QSize frame, double symbolSize, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &name);
    void setSymbolSize(double size);
    void setColor(ThemeColor color);
    void setFixedColor(const QColor &color);
    // The symbol's colour while disabled; the enabled colour when none.
    void setDisabledColor(std::optional<ThemeColor> color);
    // The whole button's opacity while disabled.
    void setDisabledOpacity(double opacity);
    void setDecoration(Decoration decoration);
    // The colour the symbol is drawn in now.
    QColor symbolColor() const;

    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }

private:
    const ThemeManager &m_theme;
    QSize m_frame;
    double m_symbolSize;
    QString m_symbol;
    ThemeColor m_color{ThemeColorRole::text2, 1};
    std::optional<QColor> m_fixedColor;
    std::optional<ThemeColor> m_disabledColor;
    double m_disabledOpacity = 1;
    Decoration m_decoration;
};

} // namespace qm
