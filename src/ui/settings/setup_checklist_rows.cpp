/*
 * Maps each setup fact to the text, tint and symbol of its row. The accessibility row picks
 * between two looks, the tmux row starts from a not-ready look that one state overrides, and the
 * service row borrows its look from the service's own presentation. The last two functions word
 * the separate accessibility group.
 */
#include "ui/settings/setup_checklist_rows.h"

#include "ui/settings/compiler_api_service_presentation.h"

namespace qm::SetupChecklist {

SetupChecklistRowModel accessibilityPermissionRow(bool trusted)
{
    // Filled by position: title, detail, status, tint, symbol. The first three are all strings, so
    // a swapped pair would still compile.
    return {QStringLiteral("Accessibility Permission"),
            QStringLiteral("Required for Codex desktop focus detection and one-time window nudging."),
            trusted ? QStringLiteral("Granted") : QStringLiteral("Required"),
            trusted ? ThemeColorRole::green : ThemeColorRole::orange,
            trusted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill")};
}

SetupChecklistRowModel tmuxHooksRow(const TmuxIntegrationStatus &status)
{
    using State = TmuxIntegrationStatus::State;
    SetupChecklistRowModel row;
    row.title = QStringLiteral("tmux Hooks");
    row.detail =
        status.nextStepText.value_or(QStringLiteral("Install managed hooks so Quillmarsh can follow terminal-pane focus."));
    // Orange and the terminal symbol stand for every state except installed, so the other cases
    // set only their status text.
    row.tint = ThemeColorRole::orange;
    row.systemImage = QStringLiteral("terminal");
    // There is no default branch: a state added later and not listed here would show an empty
    // status in orange.
    switch (status.state) {
    case State::installed:
        row.status = QStringLiteral("Installed");
        row.tint = ThemeColorRole::green;
        row.systemImage = QStringLiteral("checkmark.circle.fill");
        break;
    case State::notInstalled: row.status = QStringLiteral("Not installed"); break;
    case State::legacyInstalled: row.status = QStringLiteral("Legacy hooks detected"); break;
    case State::partial: row.status = QStringLiteral("Partial setup"); break;
    case State::tmuxMissing: row.status = QStringLiteral("tmux not found"); break;
    }
    return row;
}

SetupChecklistRowModel compilerAPIServiceRow(const std::optional<CompilerAPIServiceInstallStatus> &status)
{
    const CompilerAPIServicePresentation::StatusLook look = CompilerAPIServicePresentation::look(status);
    return {QStringLiteral("Compiler API Service"),
            QStringLiteral("Optional background service for local tools when the Quillmarsh app is closed."), look.title,
            look.tint, look.symbol};
}

QString accessibilityCheckedForText(const QString &applicationIdentifier)
{
    return QStringLiteral("Status is checked for ")
           + (applicationIdentifier.isEmpty() ? QStringLiteral("this app") : applicationIdentifier) + u'.';
}

QString accessibilityWord(bool trusted)
{
    // The checklist row says "Required" for the same false value.
    return trusted ? QStringLiteral("Granted") : QStringLiteral("Missing");
}

} // namespace qm::SetupChecklist
