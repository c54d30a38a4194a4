/*
 * Shows a title and a bracketed count on one line in two colours. The count is kept as text, so
 * numbers and ready-made strings take the same path through setCountText(), which refreshes the
 * accessible name, the geometry and the picture. The joined text serves for measuring and
 * accessibility, while the painting places the two parts separately.
 */
#include "ui/kit/module_subheading.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

ModuleSubheading::ModuleSubheading(const QString &title, qint64 count, QWidget *parent)
    : ModuleSubheading(title, count, ThemeManager::shared(), parent)
{
}

ModuleSubheading::ModuleSubheading(const QString &title, qint64 count, const ThemeManager &manager,
                                   QWidget *parent)
    : QWidget(parent), m_manager(manager), m_title(title), m_count(QString::number(count))
{
    setObjectName(QStringLiteral("moduleSubheading"));
    // text() reads the title and count, which the initialiser list has already set.
    setAccessibleName(text());
    setSidebarFont(this, SidebarFontStyle::display(10, QFont::DemiBold), manager);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void ModuleSubheading::setCount(qint64 count)
{
    setCountText(QString::number(count));
}

void ModuleSubheading::setCountText(const QString &count)
{
    if (count == m_count)
        return;
    m_count = count;
    setAccessibleName(text());
    // The hint depends on the count's width, so going from 9 to 10 needs a new layout as well as a
    // repaint.
    updateGeometry();
    update();
}

QString ModuleSubheading::countText() const
{
    return QStringLiteral(" (") + m_count + u')';
}

QString ModuleSubheading::text() const
{
    return m_title + countText();
}

QSize ModuleSubheading::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 1, int(std::ceil(metrics.height())));
}

QSize ModuleSubheading::minimumSizeHint() const
{
    // With no minimum width the layout may squeeze the heading freely; paintEvent() then shortens
    // the title.
    return QSize(0, sizeHint().height());
}

void ModuleSubheading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const ThemeDefinition &theme = m_manager.current();
    const QFontMetricsF metrics(font());
    const QString count = countText();
    // The title gives way first; the count stays whole.
    const double countWidth = metrics.horizontalAdvance(count);
    // At 100 wide with a count of 22, the title gets 78. A widget narrower than its count leaves
    // the title 0, not a negative width.
    const QString title = elidedLine(m_title, font(), std::max(0.0, width() - countWidth));
    const double titleWidth = metrics.horizontalAdvance(title);
    painter.setPen(theme.text2);
    painter.drawText(QRectF(0, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setPen(theme.text3);
    // Starts where the shortened title ends, so the count follows the text and is not pushed to
    // the right edge.
    painter.drawText(QRectF(titleWidth, 0, width() - titleWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, count);
}

} // namespace qm
