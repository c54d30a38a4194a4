#include "platform/gui/system_desktop_actions.h"

#include "platform/preferred_editor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>

namespace qm {

namespace {

// The file URL of a path; relative paths are made absolute first, so no program ever
// receives a path that it could read as an option.
QUrl fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

void showItemInFileManager(const QUrl &item, std::function<void(bool shown)> answered)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answered(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{item.toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous: a file manager that is slow to start must not stall the panel.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, answered = std::move(answered)] {
                         answered(!watcher->isError());
                         watcher->deleteLater();
                     });
}

// The user's own PATH, not the merged one the probes run with: its additions include
// sbin folders, where a system daemon may carry an editor's name (ZFS's `zed`).
QString userSearchPath()
{
    return qEnvironmentVariableIsSet("PATH") ? qEnvironmentVariable("PATH") : QStringLiteral("/usr/local/bin:/usr/bin:/bin");
}

} // namespace

DesktopActions &DesktopActions::shared()
{
    static QPointer<SystemDesktopActions> instance;
    if (!instance)
        instance = new SystemDesktopActions(SystemDesktopActions::Launcher::standard(), QCoreApplication::instance());
    return *instance;
}

SystemDesktopActions::Launcher SystemDesktopActions::Launcher::standard()
{
    Launcher launcher;
    launcher.startDetached = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    launcher.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    launcher.openFile = [](const QString &filePath, OpenOutcome done) {
        launchDefaultApplication(filePath, userSearchPath(), std::move(done));
    };
    launcher.searchPath = userSearchPath;
    launcher.showItem = showItemInFileManager;
    return launcher;
}

SystemDesktopActions::SystemDesktopActions(Launcher launcher, QObject *parent)
    : QObject(parent), m_launcher(std::move(launcher))
{
}

void SystemDesktopActions::reveal(const QString &path, OpenOutcome done)
{
    if (path.isEmpty())
        return;
    const QUrl item = fileUrl(path);
    const QString folder = QFileInfo(item.toLocalFile()).absolutePath();
    // The folder opens as a file does, so that a desktop with no application for it is
    // told in the same words rather than only in the log.
    m_launcher.showItem(item, [openFile = m_launcher.openFile, folder, done = std::move(done)](bool shown) mutable {
        if (!shown)
            openFile(folder, std::move(done));
        else if (done)
            done(std::nullopt);
    });
}

void SystemDesktopActions::openWithDefaultApplication(const QString &path, OpenOutcome done)
{
    if (path.isEmpty())
        return;
    m_launcher.openFile(fileUrl(path).toLocalFile(), std::move(done));
}

void SystemDesktopActions::openInEditor(const QString &path, OpenOutcome done)
{
    if (path.isEmpty())
        return;
    const std::optional<QString> editor = preferredEditorLauncher(m_launcher.searchPath());
    if (editor && m_launcher.startDetached(*editor, {fileUrl(path).toLocalFile()})) {
        // Told later, as an open with the default application is.
        if (done)
            QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    openWithDefaultApplication(path, std::move(done));
}

void SystemDesktopActions::openWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
        m_launcher.openUrl(url);
}

void SystemDesktopActions::copyText(const QString &text)
{
    // Cleared first, so no other format of the previous content stays beside the text.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

} // namespace qm
