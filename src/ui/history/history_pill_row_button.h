#pragma once

#include "ui/history/history_choice_button.h"

QT_BEGIN_NAMESPACE
class QHBoxLayout;
QT_END_NAMESPACE

namespace qm {

class HoverFade;
class ThemeManager;

// A selectable row of the filters column: its content in a row padded 10 px at the
// sides and 6 px above and below, on the pill-row chrome (selection and hover fills;
// the hover fill fades in and out).
// Clicks anywhere on the row count; it takes no keyboard focus.
class HistoryPillRowButton : public HistoryChoiceButton {
    Q_OBJECT
public:
    HistoryPillRowButton(bool selected, const ThemeManager &manager, QWidget *parent = nullptr);

    bool isSelectedRow() const { return isChosen(); }
    bool isHovering() const;
    // How far the hover fill has faded in, 0 to 1.
    double hoverAmount() const;
    // Where the row's content goes; added widgets let clicks through to the row.
    QHBoxLayout *contentLayout() const { return m_layout; }
    void addContent(QWidget *widget, int stretch = 0, Qt::Alignment alignment = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const ThemeManager &m_manager;
    QHBoxLayout *m_layout;
    HoverFade *m_hover;
};

} // namespace qm
