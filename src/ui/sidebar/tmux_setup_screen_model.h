#pragma once

// What the tmux setup screen shows for a detected status, the last action's message and
// whether an action runs: the title, colour and label of the state, the next step, the
// version and last hook event, the checks, and the buttons with their titles and
// enabled states.

#include "tmux/tmux_integration_status.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct TmuxSetupCheckRow {
    QString id;
    QString symbol;
    ThemeColorRole color = ThemeColorRole::text3;
    QString title;
    QString detail;

    bool operator==(const TmuxSetupCheckRow &) const = default;
};

struct TmuxSetupScreenModel {
    static constexpr const char *reloadCommand = "tmux source-file ~/.tmux.conf";
    static constexpr const char *attachCommand = "tmux attach || tmux new -s quillmarsh";
    static const QString &note();

    QString title;
    ThemeColorRole stateColor = ThemeColorRole::text3;
    QString stateLabel;
    QString explanation;
    std::optional<QString> version;
    // "Last event 9:05 AM".
    std::optional<QString> lastEvent;
    QList<TmuxSetupCheckRow> checks;
    QString primaryTitle;
    bool primaryEnabled = true;
    bool verifyEnabled = true;
    bool showsUninstall = false;
    bool uninstallEnabled = true;
    std::optional<QString> message;

    static TmuxSetupScreenModel make(const TmuxIntegrationStatus &status, const std::optional<QString> &message,
                                     bool actionRunning, const QLocale &locale = QLocale());
    bool operator==(const TmuxSetupScreenModel &) const = default;
};

ThemeColorRole tmuxIntegrationColor(TmuxIntegrationCheck::State state);
QString tmuxIntegrationCheckSymbol(TmuxIntegrationCheck::State state);

} // namespace qm
