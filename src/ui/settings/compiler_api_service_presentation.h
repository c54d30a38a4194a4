#pragma once

// How the Settings window draws the background service's install status and the
// compiler API's pack previews. Pure; the widgets draw what these return.

#include "api/compiler_api_service_installer.h"
#include "models/compiler_context_pack_models.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QString>
#include <optional>

namespace qm::CompilerAPIServicePresentation {

inline constexpr qsizetype packPreviewCharacterLimit = 420;
inline const QString serviceAddress = QStringLiteral("127.0.0.1:44111");

// The look of a service status; an absent status is one not yet determined.
struct StatusLook {
    QString title;  // "Checking", "Not installed", "Installed", "Running", "Needs repair"
    QString symbol; // compilerAPIServiceIcon
    ThemeColorRole tint = ThemeColorRole::text3; // compilerAPIServiceTint
    QString installButtonTitle; // "Install Service" or "Repair Service"

    bool operator==(const StatusLook &) const = default;
};
StatusLook look(const std::optional<CompilerAPIServiceInstallStatus> &status);

// "Uninstall" is offered once a status shows something installed.
bool offersUninstall(const std::optional<CompilerAPIServiceInstallStatus> &status);
// Right of the status row: the address while the service answers, else the unit
// file's name; nothing before the first check.
std::optional<QString> statusAccessoryText(const std::optional<CompilerAPIServiceInstallStatus> &status);
// The status's sentence, or "Checking the optional background service.".
QString detailText(const std::optional<CompilerAPIServiceInstallStatus> &status);

// The pack's JSON cut after its first 420 characters, with "…" when it had more.
QString packPreviewText(const QString &jsonText);
// The base URL, "/packs/" and the kind.
QString packURL(const QString &baseURL, CompilerContextPackKind kind);

} // namespace qm::CompilerAPIServicePresentation
