#pragma once

#include "platform/gui/desktop_actions.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

// The desktop's actions on Linux: the file manager's org.freedesktop.FileManager1
// ShowItems call (else the parent folder opens as a file does), a file's
// default application through xdg-open, watched for failure, editors through their
// launchers on the user's PATH, the clipboard. No shell is involved anywhere: programs
// get argument lists.
class SystemDesktopActions : public QObject, public DesktopActions {
    Q_OBJECT
public:
    // How programs and addresses are started; tests replace them to record.
    struct Launcher {
        std::function<bool(const QString &program, const QStringList &arguments)> startDetached;
        std::function<bool(const QUrl &url)> openUrl;
        // Opens a file (an absolute path) with its default application.
        std::function<void(const QString &filePath, OpenOutcome done)> openFile;
        // The PATH in which editors are looked for.
        std::function<QString()> searchPath;
        // Asks the file manager to show the item; `answered` hears whether one did.
        std::function<void(const QUrl &item, std::function<void(bool shown)> answered)> showItem;

        static Launcher standard();
    };

    explicit SystemDesktopActions(Launcher launcher = Launcher::standard(), QObject *parent = nullptr);

    using DesktopActions::reveal;
    void reveal(const QString &path, OpenOutcome done) override;
    using DesktopActions::openWithDefaultApplication;
    void openWithDefaultApplication(const QString &path, OpenOutcome done) override;
    using DesktopActions::openInEditor;
    void openInEditor(const QString &path, OpenOutcome done) override;
    void openWebAddress(const QUrl &url) override;
    void copyText(const QString &text) override;

private:
    Launcher m_launcher;
};

} // namespace qm
