#pragma once

// ModuleActionPill: a small capsule button: its one-line title in the fixed 8-point
// semibold font (secondary text colour, shrinking to 72 % when short of room), padded
// 5 by 1 on the theme's surface at 80 %. Takes no keyboard focus.

#include <QtWidgets/QAbstractButton>
#include <functional>

namespace qm {

class ThemeManager;

class ModuleActionPill : public QAbstractButton {
    Q_OBJECT
public:
    ModuleActionPill(const QString &title, std::function<void()> action, QWidget *parent = nullptr);
    ModuleActionPill(const QString &title, std::function<void()> action, const ThemeManager &manager,
                     QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
};

} // namespace qm
