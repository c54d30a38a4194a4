/*
 * Reads the desktop entries in the background for the Settings views, and turns an application's
 * icon data into a QIcon. load() starts one read; its result goes through setDirectory(), which
 * stores it, marks it loaded and emits loaded().
 */
#include "ui/settings/settings_application_directory.h"

#include "base/background_work.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

namespace qm {

SettingsApplicationDirectory &SettingsApplicationDirectory::shared()
{
    // The first call must come after the application object is made, or the instance gets no
    // parent to delete it.
    static SettingsApplicationDirectory *directory = new SettingsApplicationDirectory(QCoreApplication::instance());
    return *directory;
}

SettingsApplicationDirectory::SettingsApplicationDirectory(QObject *parent)
    : QObject(parent), m_work(std::make_unique<BackgroundWork>())
{
}

SettingsApplicationDirectory::~SettingsApplicationDirectory() = default;

void SettingsApplicationDirectory::load()
{
    if (m_loaded || m_loading)
        return;
    m_loading = true;
    m_work->run([folders = DesktopApplicationDirectory::standardDataFolders()] {
        return DesktopApplicationDirectory::load(folders);
    }, [this](DesktopApplicationDirectory directory) {
        m_loading = false;
        // Entries given through setDirectory() while the read was running are kept, and the read's
        // result is dropped.
        if (!m_loaded)
            setDirectory(std::move(directory));
    });
}

void SettingsApplicationDirectory::setDirectory(DesktopApplicationDirectory directory)
{
    m_directory = std::move(directory);
    m_loaded = true;
    emit loaded();
}

QIcon settingsApplicationIcon(const QString &desktopIcon, const std::optional<WindowIconPixels> &windowIcon)
{
    if (!desktopIcon.isEmpty()) {
        if (QDir::isAbsolutePath(desktopIcon)) {
            // A path that is not a file falls through to the window icon, as does a name the icon
            // theme does not have.
            if (QFileInfo(desktopIcon).isFile())
                return QIcon(desktopIcon);
        } else if (QIcon icon = QIcon::fromTheme(desktopIcon); !icon.isNull()) {
            return icon;
        }
    }
    // The buffer must hold at least width times height pixels, 256 for a 16 by 16 icon. The
    // product is taken in qsizetype so that large sides do not overflow an int.
    if (windowIcon && windowIcon->width > 0 && windowIcon->height > 0
        && windowIcon->argb.size() >= qsizetype(windowIcon->width) * windowIcon->height) {
        QImage image(windowIcon->width, windowIcon->height, QImage::Format_ARGB32);
        for (int y = 0; y < windowIcon->height; ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            // The source rows follow each other without gaps: at width 16, row 2 starts at pixel
            // 32.
            std::copy_n(windowIcon->argb.constData() + qsizetype(y) * windowIcon->width, windowIcon->width, line);
        }
        return QIcon(QPixmap::fromImage(image));
    }
    return QIcon();
}

} // namespace qm
