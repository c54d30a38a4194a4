/*
 * Stacks a heading over an empty layout that the caller fills through contentLayout(). The
 * placement only picks the gap and the heading's padding during construction and is not stored, so
 * it cannot change afterwards.
 */
#include "ui/history/history_section.h"

#include "ui/history/history_section_heading.h"

#include <QtWidgets/QVBoxLayout>

namespace qm {

HistorySection::HistorySection(const QString &title, Placement placement, const ThemeManager &manager,
                               QWidget *parent)
    : QWidget(parent)
{
    // The title is part of the object name, so a section titled "Tools" is found as
    // "HistorySection:Tools".
    setObjectName(QStringLiteral("HistorySection:") + title);
    setAccessibleName(title);
    const bool sidebar = placement == Placement::sidebar;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sidebar ? 6 : 7);
    m_heading = new HistorySectionHeading(title, sidebar ? 4 : 0, manager, this);
    layout->addWidget(m_heading);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_content);
}

} // namespace qm
