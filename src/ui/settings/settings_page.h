#pragma once

// The pages of the Settings window, in the order of its page list. Other parts of the
// program open Settings on one of them; the raw value is the page's identity.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

enum class SettingsPage { general, setup, appearance, history, modules };

// Every page, in list order.
const QList<SettingsPage> &allSettingsPages();
QString rawValue(SettingsPage page);
// Exact, case-sensitive.
std::optional<SettingsPage> settingsPageFromRawValue(QStringView raw);
// "General", "Setup"...: the page list's titles.
QString title(SettingsPage page);
// The symbol beside the title in the page list.
QString symbolName(SettingsPage page);

} // namespace qm
