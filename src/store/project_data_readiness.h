#pragma once

// Whether a card may show project data of the tmux monitor (the git fields, the file
// tree, the ports and processes) under the current header. The data carries the
// project it was read for; after a project change it belongs to the project left
// behind until the new project's arrives, and a card must not show it then.

#include <QtCore/QString>
#include <optional>

namespace qm {

enum class ProjectDataReadiness {
    ready,   // read for the current project (or there is neither project nor data)
    loading, // a project is current whose data has not arrived yet
    none,    // no project is current; the data belongs to one left behind
};

inline ProjectDataReadiness projectDataReadiness(const std::optional<QString> &dataProjectPath,
                                                 const std::optional<QString> &currentProjectPath)
{
    if (dataProjectPath == currentProjectPath)
        return ProjectDataReadiness::ready;
    return currentProjectPath ? ProjectDataReadiness::loading : ProjectDataReadiness::none;
}

} // namespace qm
