/*
 * Turns a tmux integration status, the last message and the running flag into a plain value that a
 * view can draw and compare. TmuxSetupScreenModel::make does the work in one pass: fixed wording
 * comes from a table keyed by the state, the main button's title also looks at the loaded hooks,
 * and each check becomes a row with its symbol and colour. The functions hold no state between
 * calls, so equal input, locale included, gives an equal model.
 */
#include "ui/sidebar/tmux_setup_screen_model.h"

#include "base/icu_date_text.h"

namespace qm {

namespace {

using State = TmuxIntegrationStatus::State;
using Role = ThemeColorRole;

// What depends on the state alone. The main button's title is kept apart because it also needs
// hooksLoadedInServer.
struct StateLook {
    QString title;
    Role color;
    QString label;
    bool showsUninstall;
};

StateLook lookOf(State state)
{
    switch (state) {
    // Once a status has loaded, tmuxIntegrationNeedsAttention lets this state through only when a
    // running server lacks the hooks, hence a title about reloading.
    case State::installed: return {QStringLiteral("Reload tmux hooks"), Role::green, QStringLiteral("Installed"), true};
    case State::notInstalled:
        return {QStringLiteral("Finish Quillmarsh setup"), Role::text3, QStringLiteral("Not installed"), false};
    case State::legacyInstalled:
        return {QStringLiteral("Repair Quillmarsh setup"), Role::yellow, QStringLiteral("Legacy hooks detected"), true};
    case State::partial:
        return {QStringLiteral("Repair Quillmarsh setup"), Role::yellow, QStringLiteral("Partial setup"), true};
    case State::tmuxMissing: return {QStringLiteral("tmux not detected"), Role::red, QStringLiteral("tmux not found"), false};
    }
    // Reached only by a value that no case names; without a default case the compiler can warn
    // when a state is added.
    return {};
}

QString primaryTitleOf(const TmuxIntegrationStatus &status)
{
    switch (status.state) {
    case State::installed:
        return status.hooksLoadedInServer ? QStringLiteral("Repair Hooks") : QStringLiteral("Repair & Reload");
    case State::legacyInstalled:
    case State::partial: return QStringLiteral("Repair Setup");
    case State::notInstalled:
    case State::tmuxMissing: break;
    }
    // With tmuxMissing the button carries this title too, but make() disables it.
    return QStringLiteral("Install Hooks");
}

// Folds an empty text into an absent one, so a view needs to test only for presence.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

const QString &TmuxSetupScreenModel::note()
{
    // Built on the first call and kept for the life of the program, which is what makes returning
    // a reference valid.
    static const QString text = QStringLiteral(
        "Project modules stay hidden until tmux integration is healthy. Full diagnostics remain available in "
        "Settings > General.");
    return text;
}

TmuxSetupScreenModel TmuxSetupScreenModel::make(const TmuxIntegrationStatus &status,
                                                const std::optional<QString> &message, bool actionRunning,
                                                const QLocale &locale)
{
    const StateLook look = lookOf(status.state);
    TmuxSetupScreenModel model;
    model.title = look.title;
    model.stateColor = look.color;
    model.stateLabel = look.label;
    // The default stands in only for an absent step; an empty one passes through unchanged.
    model.explanation = status.nextStepText.value_or(
        QStringLiteral("Install and verify the tmux hooks so Quillmarsh can track live focus changes."));
    model.version = nonEmpty(status.tmuxVersion);
    if (status.hookContextUpdatedAt)
        model.lastEvent = QStringLiteral("Last event ") + IcuDateText::shortTime(*status.hookContextUpdatedAt, locale);
    // Rows keep the order of status.checks, which the screen's checkRows() promises to its
    // callers.
    for (const TmuxIntegrationCheck &check : status.checks) {
        model.checks.append({check.id, tmuxIntegrationCheckSymbol(check.state), tmuxIntegrationColor(check.state),
                             check.title, check.detail});
    }
    model.primaryTitle = primaryTitleOf(status);
    // Without tmux only this button goes dead; verifying depends on actionRunning alone, so
    // detection can be run again.
    model.primaryEnabled = !actionRunning && status.state != State::tmuxMissing;
    model.verifyEnabled = !actionRunning;
    model.showsUninstall = look.showsUninstall;
    // Independent of showsUninstall: an idle notInstalled status gives enabled but not shown, so a
    // view has to honour both flags.
    model.uninstallEnabled = !actionRunning;
    model.message = nonEmpty(message);
    return model;
}

ThemeColorRole tmuxIntegrationColor(TmuxIntegrationCheck::State state)
{
    switch (state) {
    case TmuxIntegrationCheck::State::pass: return Role::green;
    case TmuxIntegrationCheck::State::warning: return Role::yellow;
    case TmuxIntegrationCheck::State::fail: return Role::red;
    case TmuxIntegrationCheck::State::info: return Role::text3;
    }
    // A value outside the cases looks like info, here and in tmuxIntegrationCheckSymbol, so colour
    // and symbol still match.
    return Role::text3;
}

QString tmuxIntegrationCheckSymbol(TmuxIntegrationCheck::State state)
{
    switch (state) {
    case TmuxIntegrationCheck::State::pass: return QStringLiteral("checkmark.circle.fill");
    case TmuxIntegrationCheck::State::warning: return QStringLiteral("exclamationmark.triangle.fill");
    case TmuxIntegrationCheck::State::fail: return QStringLiteral("xmark.circle.fill");
    case TmuxIntegrationCheck::State::info: return QStringLiteral("circle.dashed");
    }
    return QStringLiteral("circle.dashed");
}

} // namespace qm
