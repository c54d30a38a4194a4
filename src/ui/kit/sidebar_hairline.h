#pragma once

// SidebarHairline: a separator: a line 1 high in the strong border colour at 40 %, with
// 3 of room above and below.

#include <QtWidgets/QWidget>

namespace qm {

class ThemeManager;

class SidebarHairline : public QWidget {
    Q_OBJECT
public:
    explicit SidebarHairline(QWidget *parent = nullptr);
    explicit SidebarHairline(const ThemeManager &manager, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
};

} // namespace qm
