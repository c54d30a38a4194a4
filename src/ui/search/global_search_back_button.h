#pragma once

#include <QtWidgets/QAbstractButton>

namespace qm {

class ThemeManager;

// The search pane's "Back": a left chevron and the word, in the secondary text colour,
// on a rounded hover fill; dimmed while pressed; it takes no keyboard focus.
class GlobalSearchBackButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int paddingH = 6;
    static constexpr int paddingV = 3;
    static constexpr int spacing = 4;
    static constexpr double cornerRadius = 7;

    explicit GlobalSearchBackButton(const ThemeManager &theme, QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // Fonts again from the theme in force.
    void restyle();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    double symbolSide() const;

    const ThemeManager &m_theme;
    QFont m_symbolFont;
    QFont m_textFont;
    bool m_hovering = false;
};

} // namespace qm
