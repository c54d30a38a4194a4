/*
 * Combines a painted theme preview with a caption label in one clickable tile. The preview is
 * drawn in paintEvent inside the area that the layout's top margin leaves free, so the margins,
 * previewRect and the height formula share the same constants and must change together. A click
 * passes the id to the theme manager; the tile then restyles itself in its scheduled refresh,
 * which follows the manager.
 */
#include "ui/settings/theme_swatch_tile.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/settings_hover_pill.h"
#include "ui/settings/settings_text.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

namespace qm {

ThemeSwatchTile::ThemeSwatchTile(const std::optional<ThemeDefinition> &theme, QWidget *parent)
    : QAbstractButton(parent), m_theme(theme), m_id(theme ? theme->id : QString(kSystemAutoThemeID))
{
    const QString name = theme ? theme->name : QStringLiteral("System Auto");
    setObjectName(QStringLiteral("themeSwatch_") + m_id);
    setAccessibleName(name);
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pill = new SettingsHoverPill(this, 8);
    auto *layout = new QVBoxLayout(this);
    // The top margin is 5 + 36 + 5 = 46, which keeps the caption below the painted preview.
    layout->setContentsMargins(inset, inset + previewHeight + 5, inset, inset);
    layout->setSpacing(0);
    m_caption = new SettingsSingleLineText(name, {9.5, QFont::Normal, ThemeColorRole::text3}, this);
    settingsSingleLineLabel(m_caption, 0.7);
    m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Lets clicks on the caption reach the button underneath.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_caption);
    // The manager does the rest: applies the theme and saves it.
    connect(this, &QAbstractButton::clicked, this, [this] { ThemeManager::shared().setSelectedThemeID(m_id); });
    auto *scheduled = new CoalescedRefresh([this] { refresh(); }, this);
    scheduled->followTheme(ThemeManager::shared());
    refresh();
}

bool ThemeSwatchTile::isSelectedTheme() const
{
    return ThemeManager::shared().settings().selectedThemeID == m_id;
}

void ThemeSwatchTile::refresh()
{
    const bool selected = isSelectedTheme();
    m_pill->setSelected(selected);
    m_caption->setTextStyle({9.5, selected ? QFont::DemiBold : QFont::Normal,
                             selected ? ThemeColorRole::text1 : ThemeColorRole::text3});
    // Measured after the style change, since the bolder selected text may have another height. A
    // caption 12 high gives 5 + 36 + 5 + 12 + 5 = 63.
    setFixedHeight(inset + previewHeight + 5 + m_caption->sizeHint().height() + inset);
    update();
}

QRectF ThemeSwatchTile::previewRect() const
{
    return QRectF(inset, inset, width() - 2 * inset, previewHeight);
}

void ThemeSwatchTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF preview = previewRect();
    QPainterPath shape;
    shape.addRoundedRect(preview, 6, 6);
    const QPointF centre = preview.center();
    if (m_theme) {
        painter.fillPath(shape, m_theme->background);
        QPainterPath surface;
        // The preview is centred at y 23, so this bar spans 17 to 23 and the accent bar below it
        // 25 to 29.
        surface.addRoundedRect(QRectF(centre.x() - 16, centre.y() - 6, 32, 6), 2, 2);
        painter.fillPath(surface, m_theme->surface);
        QPainterPath accent;
        accent.addRoundedRect(QRectF(centre.x() - 12, centre.y() + 2, 24, 4), 2, 2);
        painter.fillPath(accent, m_theme->blue);
        return;
    }
    // The clip rounds the outer corners of the two plain rectangles; it is lifted before the dots
    // are drawn.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRectF(preview.left(), preview.top(), preview.width() / 2, preview.height()),
                     ThemeCatalog::glassLight().background);
    painter.fillRect(QRectF(preview.center().x(), preview.top(), preview.width() / 2, preview.height()),
                     ThemeCatalog::thickGlassDark().background);
    painter.restore();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The dots sit 1 px either side of the centre line, so each lies wholly on its own half.
    painter.drawEllipse(QRectF(centre.x() - 9, centre.y() - 4, 8, 8));
    painter.setBrush(QColor::fromRgbF(0.15f, 0.15f, 0.15f));
    painter.drawEllipse(QRectF(centre.x() + 1, centre.y() - 4, 8, 8));
}

} // namespace qm
