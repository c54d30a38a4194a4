#pragma once

// SidebarFontSizeControls: the panel-wide pair "A-" ("Smaller sidebar text") and "A+"
// ("Larger sidebar text") that the header shows in reorder mode. Each click steps the
// text size of this panel's edge by one point; the theme manager holds it within 7 to
// 24, and the other edge's panel keeps its size. Never disabled.

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QPushButton;
QT_END_NAMESPACE

namespace qm {

class SidebarRootState;

class SidebarFontSizeControls : public QWidget {
    Q_OBJECT
public:
    explicit SidebarFontSizeControls(SidebarRootState &root, QWidget *parent = nullptr);

    QPushButton *smallerButton() const { return m_smaller; }
    QPushButton *largerButton() const { return m_larger; }

private:
    QPushButton *m_smaller;
    QPushButton *m_larger;
};

} // namespace qm
