/*
 * Paints a title in a capsule, deriving both the text colour and the wash behind it from one tint.
 * The tint is either a theme role, resolved against the current theme each time it is asked for,
 * or a fixed colour, and tint() hides the difference from the painting. The title is fitted to the
 * room the layout grants.
 */
#include "ui/kit/module_metadata_badge.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

namespace {

constexpr double kHorizontalPadding = 6;
constexpr double kVerticalPadding = 4;

} // namespace

ModuleMetadataBadge::ModuleMetadataBadge(const QString &title, ThemeColor tint, QWidget *parent)
    : ModuleMetadataBadge(title, tint, ThemeManager::shared(), parent)
{
}

ModuleMetadataBadge::ModuleMetadataBadge(const QString &title, ThemeColor tint, const ThemeManager &manager,
                                         QWidget *parent)
    : QWidget(parent), m_manager(manager), m_title(title), m_tint(tint)
{
    setObjectName(QStringLiteral("moduleMetadataBadge"));
    setAccessibleName(title);
    setSidebarFont(this, SidebarFontStyle::mono(9, QFont::Bold), manager);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

ModuleMetadataBadge::ModuleMetadataBadge(const QString &title, const QColor &tint, const ThemeManager &manager,
                                         QWidget *parent)
    : ModuleMetadataBadge(title, ThemeColor{}, manager, parent)
{
    // The constructor delegated to takes a theme role, so a default one fills the variant until
    // the fixed colour replaces it here.
    m_tint = tint;
}

QColor ModuleMetadataBadge::tint() const
{
    // Null when the variant holds a fixed colour, which the std::get below then finds.
    if (const auto *role = std::get_if<ThemeColor>(&m_tint))
        return role->resolved(m_manager.current());
    return std::get<QColor>(m_tint);
}

QSize ModuleMetadataBadge::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up so that the title fits whole: an advance of 40.5 gives a width of 53.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_title) + 2 * kHorizontalPadding)),
                 int(std::ceil(metrics.height() + 2 * kVerticalPadding)));
}

QSize ModuleMetadataBadge::minimumSizeHint() const
{
    // 12 of padding and 8 for the text make 20, whatever the title's length.
    return QSize(int(2 * kHorizontalPadding) + 8, sizeHint().height());
}

void ModuleMetadataBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = tint();
    // A copy, so that the text keeps the tint's full strength. The tint's own alpha is scaled, not
    // replaced: 0.5 becomes 0.06.
    QColor wash = colour;
    wash.setAlphaF(float(wash.alphaF() * 0.12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    // Half the height makes the ends full semicircles at any text size.
    const double radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const QRectF label =
        QRectF(rect()).adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    const SingleLineText fitted = fitSingleLine(m_title, font(), label.width(), 0.72);
    painter.setFont(fitted.font);
    painter.setPen(colour);
    painter.drawText(label, Qt::AlignCenter, fitted.text);
}

} // namespace qm
