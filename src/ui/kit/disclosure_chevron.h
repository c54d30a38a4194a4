#pragma once

// The toggle mark of a collapsible section: "chevron.right", turned to point down while
// open. DisclosureChevron is the mark as a widget, centred in its 8 × 8 frame and drawn
// in a theme colour read at each paint; paintDisclosureChevron draws it for views that
// paint their rows themselves.

#include "ui/theme/theme_color.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// The mark `size` wide centred on `center`.
void paintDisclosureChevron(QPainter &painter, QPointF center, double size, const QColor &color, bool open);

class DisclosureChevron : public QWidget {
public:
    DisclosureChevron(const ThemeManager &theme, double size, ThemeColor color, QWidget *parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return m_open; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const ThemeManager &m_theme;
    const double m_size;
    const ThemeColor m_color;
    bool m_open = true;
};

} // namespace qm
