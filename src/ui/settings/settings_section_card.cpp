/*
 * Lays out a titled card and paints its background. The constructor stacks a header, made of title
 * and subtitle, above an empty content layout that callers fill afterwards. The subtitle label
 * exists even without a subtitle, and its hidden state is what records that there is none. The
 * labels follow the theme by themselves, while the card repaints its own fill.
 */
#include "ui/settings/settings_section_card.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/settings_text.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

namespace qm {

SettingsSectionCard::SettingsSectionCard(const QString &title, const std::optional<QString> &subtitle,
                                         QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(headerSpacing);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(headerLineSpacing);
    m_title = new SettingsSingleLineText(title, {13, QFont::DemiBold, ThemeColorRole::text1}, this);
    m_title->setObjectName(QStringLiteral("SettingsSectionCardTitle"));
    header->addWidget(m_title);
    m_subtitle = new SettingsLabel(subtitle.value_or(QString()), {11, QFont::Normal, ThemeColorRole::text3}, true, this);
    m_subtitle->setObjectName(QStringLiteral("SettingsSectionCardSubtitle"));
    m_subtitle->setVisible(subtitle.has_value());
    header->addWidget(m_subtitle);
    layout->addLayout(header);

    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    // Spacing starts at 0, so a page that adds several widgets has to set the gap it wants.
    m_content->setSpacing(0);
    layout->addLayout(m_content);

    auto *refresh = new CoalescedRefresh([this] { update(); }, this);
    refresh->followTheme(ThemeManager::shared());
}

void SettingsSectionCard::addContent(QWidget *widget)
{
    m_content->addWidget(widget);
}

QString SettingsSectionCard::title() const
{
    return m_title->text();
}

std::optional<QString> SettingsSectionCard::subtitle() const
{
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // card's page is off screen, and an existing subtitle would then be reported as missing.
    if (m_subtitle->isHidden())
        return std::nullopt;
    return m_subtitle->text();
}

void SettingsSectionCard::setSubtitle(const std::optional<QString> &subtitle)
{
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(subtitle.has_value());
}

void SettingsSectionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = ThemeManager::shared().current().surface;
    // Scales the alpha the theme already gives: an opaque surface ends at 0.55, one with alpha 0.8
    // at 0.44.
    fill.setAlphaF(float(fill.alphaF() * fillOpacity));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, fill);
}

} // namespace qm
