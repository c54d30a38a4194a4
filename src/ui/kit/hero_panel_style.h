#pragma once

// The panel the hero blocks stand on (the Git Activity totals and heat strip, the Since
// Last Focus hero): a rounded rectangle filled with the surface colour at 75 %, edged
// inside with a 1-high line of the primary text colour at 7 %.

#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

struct HeroPanelStyle {
    static constexpr double cornerRadius = 10;
    static constexpr double fillOpacity = 0.75;
    static constexpr double borderOpacity = 0.07;

    static void paint(QPainter &painter, const QRectF &rect, const ThemeManager &manager);
};

// A plain container painted with the hero panel style behind whatever layout it holds;
// it repaints when the theme changes.
class HeroPanel : public QWidget {
    Q_OBJECT
public:
    explicit HeroPanel(QWidget *parent = nullptr);
    explicit HeroPanel(const ThemeManager &manager, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
};

} // namespace qm
