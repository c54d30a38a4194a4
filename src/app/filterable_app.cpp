/*
 * Turns a running application into the entry a filter item can offer and remembers the last one,
 * fed both by the workspace's activation signal and by a direct look whenever current() is asked.
 */
#include "app/filterable_app.h"

#include "platform/application_aliases.h"

namespace qm {

QString FilterableApp::displayName() const
{
    return localizedName.value_or(bundleID);
}

std::optional<FilterableApp> filterableApp(const RunningApplication &application)
{
    if (application.bundleIdentifier.isEmpty() || application.bundleIdentifier == quillmarshApplicationID)
        return std::nullopt;
    std::optional<QString> name;
    if (!application.localizedName.isEmpty())
        name = application.localizedName;
    return FilterableApp{name, application.bundleIdentifier};
}

FilterableFrontmostAppTracker::FilterableFrontmostAppTracker(ApplicationWorkspace *workspace, QObject *parent)
    : QObject(parent), m_workspace(workspace)
{
    if (!workspace)
        return;
    connect(workspace, &ApplicationWorkspace::didActivateApplication, this,
            [this](const RunningApplication &application) {
                if (auto app = filterableApp(application))
                    m_last = std::move(app);
            });
}

std::optional<FilterableApp> FilterableFrontmostAppTracker::current()
{
    // The QPointer is null once the workspace is deleted; the answer then comes from memory. A
    // frontmost application that filterableApp() refuses leaves m_last as it was.
    if (m_workspace) {
        if (const auto frontmost = m_workspace->frontmostApplication()) {
            if (auto app = filterableApp(*frontmost))
                m_last = std::move(app);
        }
    }
    return m_last;
}

} // namespace qm
