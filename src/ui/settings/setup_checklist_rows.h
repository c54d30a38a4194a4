#pragma once

// The rows of the Setup page's checklist, and the lines of the accessibility status
// group, from what the store and the Settings view know. Pure.

#include "api/compiler_api_service_installer.h"
#include "tmux/tmux_integration_status.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

struct SetupChecklistRowModel {
    QString title;
    QString detail;
    QString status;
    ThemeColorRole tint = ThemeColorRole::text3;
    QString systemImage;

    bool operator==(const SetupChecklistRowModel &) const = default;
};

namespace SetupChecklist {

SetupChecklistRowModel accessibilityPermissionRow(bool trusted);
SetupChecklistRowModel tmuxHooksRow(const TmuxIntegrationStatus &status);
SetupChecklistRowModel compilerAPIServiceRow(const std::optional<CompilerAPIServiceInstallStatus> &status);

// "Status is checked for <identifier>.", or "this app" without one.
QString accessibilityCheckedForText(const QString &applicationIdentifier);
// The accessibility group's word: "Granted" or "Missing".
QString accessibilityWord(bool trusted);

} // namespace SetupChecklist

} // namespace qm
