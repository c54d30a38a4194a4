#pragma once

// How the Settings window draws the tmux integration's status: the state's word and
// dot, the install button's label, the check rows' symbols and colours, and the time of
// the last hook event. Pure; the widgets draw what these return.

#include "base/date.h"
#include "tmux/tmux_integration_status.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QString>
#include <optional>

namespace qm::TmuxIntegrationPresentation {

inline const QString reloadCommand = QStringLiteral("tmux source-file ~/.tmux.conf");
inline const QString attachCommand = QStringLiteral("tmux attach || tmux new -s quillmarsh");

// "Installed", "Not installed", "Legacy hooks detected", "Partial setup", "tmux not found".
QString stateTitle(TmuxIntegrationStatus::State state);
ThemeColorRole stateColor(TmuxIntegrationStatus::State state);
// "Repair Hooks", "Repair & Reload", "Install Hooks" or "Repair Setup".
QString installButtonTitle(const TmuxIntegrationStatus &status);
// Off while an action runs or tmux is missing.
bool installButtonEnabled(const TmuxIntegrationStatus &status, bool actionRunning);
// "Uninstall" is offered for an install of any kind.
bool offersUninstall(TmuxIntegrationStatus::State state);
// The Setup card's subtitle: the status's next step, else the default sentence.
QString sectionSubtitle(const TmuxIntegrationStatus &status);

QString checkSymbol(TmuxIntegrationCheck::State state);
ThemeColorRole tmuxIntegrationColor(TmuxIntegrationCheck::State state);

// "Last event " and the time of day in the locale's short format; absent without a
// hook event.
std::optional<QString> lastEventText(const std::optional<Date> &hookContextUpdatedAt);

} // namespace qm::TmuxIntegrationPresentation
