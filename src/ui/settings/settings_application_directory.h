#pragma once

// The installed applications' desktop entries for the Settings window, read once per
// run off the main thread. Until they are in, names and icons fall back to the ids and
// the workspace's window icons; `loaded` tells the views to look again.

#include "platform/application_workspace.h"
#include "platform/desktop_application_directory.h"

#include <QtCore/QObject>
#include <memory>

QT_BEGIN_NAMESPACE
class QIcon;
QT_END_NAMESPACE

namespace qm {

class BackgroundWork;

class SettingsApplicationDirectory : public QObject {
    Q_OBJECT
public:
    static SettingsApplicationDirectory &shared();

    const DesktopApplicationDirectory &directory() const { return m_directory; }
    bool isLoaded() const { return m_loaded; }
    // Reads the standard data folders, once; later calls do nothing.
    void load();
    // Takes these entries instead (tests, benchmarks); counts as loaded.
    void setDirectory(DesktopApplicationDirectory directory);

signals:
    void loaded();

private:
    explicit SettingsApplicationDirectory(QObject *parent);
    ~SettingsApplicationDirectory() override;

    DesktopApplicationDirectory m_directory;
    bool m_loaded = false;
    bool m_loading = false;
    std::unique_ptr<BackgroundWork> m_work;
};

// The picture of an application: the desktop entry's icon (a theme name or a file),
// else the window's own icon; a null icon when neither gives one.
QIcon settingsApplicationIcon(const QString &desktopIcon, const std::optional<WindowIconPixels> &windowIcon);

} // namespace qm
