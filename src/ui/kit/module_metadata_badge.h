#pragma once

// ModuleMetadataBadge: a small capsule badge: its title in the mono 9-point bold font
// (following the module's text size) in the tint, on the tint at 12 %, padded 6 by 4;
// one line, shrinking to 72 % when short of room.

#include "ui/theme/theme_color.h"

#include <QtWidgets/QWidget>
#include <variant>

namespace qm {

class ThemeManager;

class ModuleMetadataBadge : public QWidget {
    Q_OBJECT
public:
    ModuleMetadataBadge(const QString &title, ThemeColor tint, QWidget *parent = nullptr);
    ModuleMetadataBadge(const QString &title, ThemeColor tint, const ThemeManager &manager, QWidget *parent = nullptr);
    // A fixed tint (an agent's colour).
    ModuleMetadataBadge(const QString &title, const QColor &tint, const ThemeManager &manager,
                        QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    QColor tint() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    QString m_title;
    std::variant<ThemeColor, QColor> m_tint;
};

} // namespace qm
