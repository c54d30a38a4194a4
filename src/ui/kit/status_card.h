#pragma once

// StatusCard: one status of the store's list as a tile tinted by its level (good
// green, warning yellow, critical red, neutral blue): a 3-wide accent bar, then the
// symbol and title (9 points, secondary text) over the detail (12 semibold, primary),
// on a rounded fill of the tint at 8 %.

#include "models/sidebar_dashboard_models.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

class StatusCard : public QWidget {
    Q_OBJECT
public:
    explicit StatusCard(const StatusItem &status, QWidget *parent = nullptr);
    StatusCard(const StatusItem &status, const ThemeManager &manager, QWidget *parent = nullptr);

    void setStatus(const StatusItem &status);
    const StatusItem &status() const { return m_status; }
    QColor tint() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    StatusItem m_status;
    QWidget *m_symbol;
    QLabel *m_title;
    QLabel *m_detail;
};

} // namespace qm
