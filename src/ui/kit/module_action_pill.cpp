/*
 * Draws a capsule button by hand and runs a stored callback when it is clicked. The size hints and
 * the painting use the same font and padding, so the title has its full width when the layout
 * grants the hint and is fitted into less otherwise. Colours are read while painting, so a theme
 * change needs only a repaint.
 */
#include "ui/kit/module_action_pill.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

namespace {

constexpr double kHorizontalPadding = 5;
constexpr double kVerticalPadding = 1;

} // namespace

ModuleActionPill::ModuleActionPill(const QString &title, std::function<void()> action, QWidget *parent)
    : ModuleActionPill(title, std::move(action), ThemeManager::shared(), parent)
{
}

ModuleActionPill::ModuleActionPill(const QString &title, std::function<void()> action, const ThemeManager &manager,
                                   QWidget *parent)
    : QAbstractButton(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("moduleActionPill"));
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    setSidebarFont(this, SidebarFontStyle::fixed(8, QFont::DemiBold), manager);
    // Maximum lets a layout squeeze the pill below its hint, down to minimumSizeHint(), but not
    // stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The connection owns the callback; with an empty one a click does nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

QSize ModuleActionPill::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up, as a lost fraction of a pixel would leave the title short of room: an advance of
    // 30.2 gives a width of 41.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding)),
                 int(std::ceil(metrics.height() + 2 * kVerticalPadding)));
}

QSize ModuleActionPill::minimumSizeHint() const
{
    // Room for an ellipsis at the smallest scale; the 0.72 must match the one in paintEvent().
    const QFontMetricsF metrics(scaledFont(font(), 0.72));
    return QSize(int(std::ceil(2 * kHorizontalPadding + metrics.horizontalAdvance(QStringLiteral("…")))),
                 sizeHint().height());
}

void ModuleActionPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = m_manager.current();
    // The opacity holds for all that is painted after it, so a pressed pill fades its fill and
    // title together.
    if (isDown())
        painter.setOpacity(0.5);
    QColor fill = theme.surface;
    fill.setAlphaF(float(fill.alphaF() * 0.8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const double radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const QRectF label = QRectF(rect()).adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding,
                                                 -kVerticalPadding);
    const SingleLineText fitted = fitSingleLine(text(), font(), label.width(), 0.72);
    painter.setFont(fitted.font);
    painter.setPen(theme.text2);
    painter.drawText(label, Qt::AlignCenter, fitted.text);
}

} // namespace qm
