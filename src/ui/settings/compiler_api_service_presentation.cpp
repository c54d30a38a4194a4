/*
 * Maps an install status to the words, symbol, colour and button title that the widgets draw, and
 * shapes pack text and URLs for them. The functions keep no state, and those taking a status
 * accept an absent one.
 */
#include "ui/settings/compiler_api_service_presentation.h"

#include "base/characters.h"

#include <QtCore/QFileInfo>

namespace qm::CompilerAPIServicePresentation {

using State = CompilerAPIServiceInstallStatus::State;

StatusLook look(const std::optional<CompilerAPIServiceInstallStatus> &status)
{
    const QString install = QStringLiteral("Install Service");
    const QString repair = QStringLiteral("Repair Service");
    // Must come before the switch, which dereferences the status.
    if (!status)
        return {QStringLiteral("Checking"), QStringLiteral("server.rack"), ThemeColorRole::text3, install};
    switch (status->state) {
    case State::notInstalled:
        return {QStringLiteral("Not installed"), QStringLiteral("server.rack"), ThemeColorRole::text3, install};
    case State::installed:
        return {QStringLiteral("Installed"), QStringLiteral("power.circle.fill"), ThemeColorRole::text2, repair};
    case State::running:
        return {QStringLiteral("Running"), QStringLiteral("checkmark.circle.fill"), ThemeColorRole::green, repair};
    case State::needsRepair:
        return {QStringLiteral("Needs repair"), QStringLiteral("exclamationmark.triangle.fill"), ThemeColorRole::orange,
                repair};
    }
    // Reached only if the state holds none of the values above. Without a default label, compilers
    // can warn when a new state is left out of the switch.
    return {};
}

bool offersUninstall(const std::optional<CompilerAPIServiceInstallStatus> &status)
{
    return status && status->state != State::notInstalled;
}

std::optional<QString> statusAccessoryText(const std::optional<CompilerAPIServiceInstallStatus> &status)
{
    if (!status)
        return std::nullopt;
    // The answer of the API is tested without regard to the state, so a service that needs repair
    // but still responds shows its address.
    if (status->apiResponding)
        return serviceAddress;
    // Drops the directories: "/a/b/x.service" gives "x.service".
    return QFileInfo(status->plistURL).fileName();
}

QString detailText(const std::optional<CompilerAPIServiceInstallStatus> &status)
{
    return status ? status->detail : QStringLiteral("Checking the optional background service.");
}

QString packPreviewText(const QString &jsonText)
{
    // Counting every character of a long pack is wasted work: a cluster is at least one
    // UTF-16 unit, so a text of at most 420 units is whole.
    if (jsonText.size() <= packPreviewCharacterLimit || characterCount(jsonText) <= packPreviewCharacterLimit)
        return jsonText;
    // A text of 421 characters becomes its first 420 and the ellipsis. The cut counts whole
    // characters, so it does not split a surrogate pair.
    return prefixCharacters(jsonText, packPreviewCharacterLimit) + QStringLiteral("…");
}

QString packURL(const QString &baseURL, CompilerContextPackKind kind)
{
    // The parts are joined as they are, so the base URL should come without a trailing slash.
    return baseURL + QStringLiteral("/packs/") + rawValue(kind);
}

} // namespace qm::CompilerAPIServicePresentation
