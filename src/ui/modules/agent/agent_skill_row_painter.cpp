/*
 * Measures and draws one skill per row: badge at the left, mark at the right, name between them.
 * restyle prepares fonts and colours and must come before painting. rowHeight and paintRow then
 * share those fonts and insets, so the height asked for suits what is drawn.
 */
#include "ui/modules/agent/agent_skill_row_painter.h"

#include "ui/kit/agent_colors.h"
#include "ui/kit/row_painting.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/modules/agent/agent_module_colors.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <cmath>

namespace qm {

namespace {

constexpr double kBadgeHorizontalPadding = 4;
constexpr double kBadgeVerticalPadding = 1;
constexpr double kBadgeRadius = 4;

} // namespace

void AgentSkillRowPainter::restyle(const QWidget *context, const ThemeManager &theme)
{
    // Kept because a badge's colour depends on its row's source and is looked up while painting;
    // the theme must outlive the painter.
    m_theme = &theme;
    m_badge = sidebarFont(SidebarFontStyle::mono(9, QFont::DemiBold), context, theme);
    m_name = sidebarFont(SidebarFontStyle::mono(11), context, theme);
    m_nameColor = RowPainting::withOpacity(theme.current().text1, 0.85);
    m_green = RowPainting::withOpacity(theme.current().green, 0.8);
    m_text3 = theme.current().text3;
}

int AgentSkillRowPainter::rowHeight(int row, int) const
{
    if (row < 0 || row >= m_skills.size())
        return 0;
    const double badge = RowPainting::lineHeight(m_badge) + 2 * kBadgeVerticalPadding;
    // The tallest part decides: badge 13, name 14.5 and mark 10 give 15, and 2 above and below
    // make it 19.
    return int(std::ceil(std::max({badge, RowPainting::lineHeight(m_name), double(markSize)}))) + 2 * verticalInset;
}

void AgentSkillRowPainter::paintRow(QPainter &painter, const QRect &rect, int row) const
{
    if (row < 0 || row >= m_skills.size() || !m_theme)
        return;
    const AgentSkillEntry &skill = m_skills[row];
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect).adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    // Badge and name share the name's baseline.
    const double baseline = inner.top() + (inner.height() - RowPainting::lineHeight(m_name)) / 2.0 +
                            RowPainting::ascent(m_name);
    const QColor source = agentSourceTextColor(skill.source, m_theme->current());
    const double badgeTextWidth = RowPainting::textWidth(m_badge, skill.source);
    const double badgeHeight = RowPainting::lineHeight(m_badge) + 2 * kBadgeVerticalPadding;
    const double badgeTop = baseline - RowPainting::ascent(m_badge) - kBadgeVerticalPadding;
    const QRectF badge(inner.left(), badgeTop, badgeTextWidth + 2 * kBadgeHorizontalPadding, badgeHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(RowPainting::withOpacity(source, 0.08));
    painter.drawRoundedRect(badge, kBadgeRadius, kBadgeRadius);
    // The spare pixel keeps rounding from shortening a text measured to fit exactly.
    RowPainting::drawText(painter, m_badge, RowPainting::withOpacity(source, 0.82),
                          badge.left() + kBadgeHorizontalPadding, baseline, skill.source, badgeTextWidth + 1);

    const QRectF mark(inner.right() - markSize, inner.center().y() - markSize / 2.0, markSize, markSize);
    SymbolIcon::paint(painter, mark,
                      skill.hasSkillFile ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.dashed"),
                      skill.hasSkillFile ? m_green : m_text3);
    const double nameLeft = badge.right() + spacing;
    // In a row 200 wide the mark starts at 186; a badge ending at 40 puts the name at 46 and
    // leaves it 186 - 12 - 46 = 128.
    RowPainting::drawText(painter, m_name, m_nameColor, nameLeft, baseline, skill.name,
                          mark.left() - 2 * spacing - nameLeft, Qt::ElideMiddle);
}

} // namespace qm
