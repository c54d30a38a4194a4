#pragma once

// Draws the Agent Skills card's rows: the source badge, the skill's name and whether
// its folder holds SKILL.md.

#include "models/agent_context_models.h"
#include "ui/kit/sidebar_row_list_view.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

namespace qm {

class AgentSkillRowPainter : public SidebarRowPainter {
public:
    static constexpr int verticalInset = 2;
    static constexpr int horizontalInset = 4;
    static constexpr int spacing = 6;
    static constexpr int markSize = 10;

    void setSkills(QList<AgentSkillEntry> skills) { m_skills = std::move(skills); }
    const QList<AgentSkillEntry> &skills() const { return m_skills; }

    void restyle(const QWidget *context, const ThemeManager &theme) override;
    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &painter, const QRect &rect, int row) const override;

private:
    QList<AgentSkillEntry> m_skills;
    QFont m_badge;
    QFont m_name;
    QColor m_nameColor;
    QColor m_green;
    QColor m_text3;
    const ThemeManager *m_theme = nullptr;
};

} // namespace qm
