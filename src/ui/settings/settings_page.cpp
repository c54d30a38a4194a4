/*
 * Maps each Settings page to its raw value, title and symbol name, and a raw value back to its
 * page. allSettingsPages() sets the order and is also the list that settingsPageFromRawValue()
 * searches, so a new page must be added there as well as to the three switches.
 */
#include "ui/settings/settings_page.h"

namespace qm {

const QList<SettingsPage> &allSettingsPages()
{
    static const QList<SettingsPage> pages{SettingsPage::general, SettingsPage::setup, SettingsPage::appearance,
                                           SettingsPage::history, SettingsPage::modules};
    return pages;
}

// The value also ends the object name of the page's row, as in "SettingsNavRow_general", so
// changing it renames that row.
QString rawValue(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general: return QStringLiteral("general");
    case SettingsPage::setup: return QStringLiteral("setup");
    case SettingsPage::appearance: return QStringLiteral("appearance");
    case SettingsPage::history: return QStringLiteral("history");
    case SettingsPage::modules: return QStringLiteral("modules");
    }
    // Reached only with a value outside the enum, such as one made by a cast.
    return QString();
}

std::optional<SettingsPage> settingsPageFromRawValue(QStringView raw)
{
    // Searches through rawValue() instead of a second table, so the two directions cannot
    // disagree: "setup" gives the setup page, "Setup" gives nullopt.
    for (SettingsPage page : allSettingsPages()) {
        if (raw == rawValue(page))
            return page;
    }
    return std::nullopt;
}

QString title(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general: return QStringLiteral("General");
    case SettingsPage::setup: return QStringLiteral("Setup");
    case SettingsPage::appearance: return QStringLiteral("Appearance");
    case SettingsPage::history: return QStringLiteral("History");
    case SettingsPage::modules: return QStringLiteral("Modules");
    }
    return QString();
}

QString symbolName(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general: return QStringLiteral("gear");
    case SettingsPage::setup: return QStringLiteral("checklist");
    case SettingsPage::appearance: return QStringLiteral("paintbrush");
    case SettingsPage::history: return QStringLiteral("clock.arrow.trianglehead.counterclockwise.rotate.90");
    case SettingsPage::modules: return QStringLiteral("square.grid.2x2");
    }
    return QString();
}

} // namespace qm
