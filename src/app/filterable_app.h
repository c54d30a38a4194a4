#pragma once

// The frontmost application as the terminal-app filter items offer it: any
// application but this program. Opening a menu of ours can bring this program to the
// front, so the items name the last other application that was in front.

#include "platform/application_workspace.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <optional>

namespace qm {

struct FilterableApp {
    std::optional<QString> localizedName;
    QString bundleID;

    // The name, else the bundle id.
    QString displayName() const;

    bool operator==(const FilterableApp &) const = default;
};

// None without an id, and for this program itself.
std::optional<FilterableApp> filterableApp(const RunningApplication &application);

// Remembers the last filterable application that came to the front.
class FilterableFrontmostAppTracker : public QObject {
    Q_OBJECT
public:
    explicit FilterableFrontmostAppTracker(ApplicationWorkspace *workspace, QObject *parent = nullptr);

    // The frontmost application when it is filterable (remembered from now on), else
    // the last one remembered; none before any was.
    std::optional<FilterableApp> current();
    const std::optional<FilterableApp> &last() const { return m_last; }

private:
    QPointer<ApplicationWorkspace> m_workspace;
    std::optional<FilterableApp> m_last;
};

} // namespace qm
