#pragma once

// The hover and selection background of the Settings window's rows and tiles: behind
// a widget's content, a rounded fill of the theme's surface while selected, else of
// its surfaceHover while the pointer is over it, else nothing. The hover fill fades in
// and out over 0.12 s. Installed on the widget it draws behind, and owned by it.

#include <QtCore/QObject>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace qm {

class HoverFade;

class SettingsHoverPill : public QObject {
    Q_OBJECT
public:
    SettingsHoverPill(QWidget *widget, double cornerRadius, bool selected = false);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovering() const;
    double cornerRadius() const { return m_cornerRadius; }
    // 0 without the hover fill, 1 with it whole.
    double hoverAmount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();

    QWidget *m_widget;
    double m_cornerRadius;
    bool m_selected;
    HoverFade *m_hover;
};

} // namespace qm
