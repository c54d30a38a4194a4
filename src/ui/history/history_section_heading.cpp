/*
 * Sets a heading's text and style once, from the settings in force at construction, while title()
 * keeps the original spelling. Nothing here follows later changes, so a switched header setting
 * shows only in a newly built heading.
 */
#include "ui/history/history_section_heading.h"

#include "ui/history/history_style.h"
#include "ui/theme/theme_manager.h"

namespace qm {

HistorySectionHeading::HistorySectionHeading(const QString &title, double horizontalPadding,
                                             const ThemeManager &manager, QWidget *parent)
    : SingleLineLabel(displayedTitle(title, manager), parent), m_title(title)
{
    setObjectName(QStringLiteral("HistorySectionHeading"));
    // Assistive tools get the title as given, "Today" rather than "TODAY".
    setAccessibleName(title);
    setTextFont(HistoryStyle::display(manager, 10.5, QFont::Medium));
    setColor(manager.current().text3);
    setMinimumScale(0.7);
    setLetterSpacing(manager.settings().uppercaseHeaders ? 0.6 : 0);
    const int padding = int(horizontalPadding);
    setContentsMargins(padding, 0, padding, 0);
}

// Static because the constructor calls it for the base class's argument, before the object itself
// exists.
QString HistorySectionHeading::displayedTitle(const QString &title, const ThemeManager &manager)
{
    return manager.settings().uppercaseHeaders ? title.toUpper() : title;
}

} // namespace qm
