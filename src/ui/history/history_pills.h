#pragma once

#include "history/history_presentation.h"
#include "ui/theme/theme_definition.h"

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// The two small pills of the History window, drawn by painters (rows of the timeline)
// and by widgets (the detail column): a capsule, a tinted label; and a token pill, a
// tinted symbol and label for one summary token. A label that does not fit shrinks to
// 65 % before it is cut at its end.
namespace HistoryPills {

// The pills' font and sizes, taken once from the theme in force.
struct Style {
    explicit Style(const ThemeManager &manager);

    QFont font; // display 9.5 medium
    QFontMetricsF metrics;
    double symbolSize;
    double height;
    ThemeDefinition theme;
};

QSizeF capsuleSize(const QString &label, const Style &style);
void paintCapsule(QPainter &painter, const QRectF &rect, const QString &label, const QColor &tint,
                  const Style &style);

QSizeF tokenSize(const HistorySummaryToken &token, const Style &style);
void paintToken(QPainter &painter, const QRectF &rect, const HistorySummaryToken &token, const Style &style);

} // namespace HistoryPills

// A widget that draws a capsule or a token pill.
class HistoryPillWidget : public QWidget {
    Q_OBJECT
public:
    // A capsule of `label` in the colour `tint` gives.
    HistoryPillWidget(QString label, std::function<QColor()> tint, const ThemeManager &manager,
                      QWidget *parent = nullptr);
    // A token pill.
    HistoryPillWidget(HistorySummaryToken token, const ThemeManager &manager, QWidget *parent = nullptr);

    const QString &label() const { return m_label; }
    QColor tintColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    std::optional<HistorySummaryToken> m_token;
    std::function<QColor()> m_tint;
    const ThemeManager &m_manager;
};

} // namespace qm
