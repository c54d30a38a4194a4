#pragma once

#include "store/module_layout_files.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <optional>

namespace qm {

// The sidebar store's layout files: project-modules.json and module-heights.json
// (and the display-mode file of older versions, which is only removed). Dragging a
// module's height or reordering modules makes many edits in a row, so a write waits
// until the edits pause: the newest content is written once, `writeDelay` after the
// last edit, and whatever is still pending when the application quits or the store
// goes. A file that could not be read is moved aside, never written over.
class ModuleLayoutPersistence : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultWriteDelayMilliseconds = 500;

    // An absent location means that file is neither read nor written.
    struct Paths {
        std::optional<QString> moduleConfig;
        std::optional<QString> moduleHeights;
        std::optional<QString> moduleDisplayModes;
    };

    ModuleLayoutPersistence(Paths paths, int writeDelayMilliseconds, QObject *parent = nullptr);
    ~ModuleLayoutPersistence() override;

    const Paths &paths() const { return m_paths; }

    // Nothing when the file is missing, unreadable or undecodable.
    std::optional<PersistedProjectModuleConfiguration> readModuleConfiguration() const;
    std::optional<PersistedModuleHeightConfiguration> readModuleHeights() const;
    void removeDisplayModeFile() const;

    void scheduleWrite(PersistedProjectModuleConfiguration file);
    void scheduleWrite(PersistedModuleHeightConfiguration file);
    // Writes what is pending now.
    void flush();
    bool hasPendingWrites() const { return m_pendingModules || m_pendingHeights; }
    // Why a file's last write failed (the file then holds what it held before), the
    // module list's before the heights'; nothing once each file's last write succeeded.
    const std::optional<QString> &lastWriteError() const
    {
        return m_modulesWriteError ? m_modulesWriteError : m_heightsWriteError;
    }

signals:
    // lastWriteError() changed.
    void lastWriteErrorChanged();

private:
    Paths m_paths;
    QTimer m_timer;
    std::optional<PersistedProjectModuleConfiguration> m_pendingModules;
    std::optional<PersistedModuleHeightConfiguration> m_pendingHeights;
    std::optional<QString> m_modulesWriteError;
    std::optional<QString> m_heightsWriteError;
};

} // namespace qm
