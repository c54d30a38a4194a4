#pragma once

#include "platform/default_application_launch.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace qm {

// What the views ask of the desktop for a path or an address. A reveal and an open report
// how they went (a card says why a file did not open or show); an address or a copy ends
// silently. An empty path means no path (it would name the application's own folder),
// so it never reveals or opens anything. Main thread only.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;

    // Shows the path's folder in the file manager with the path selected, else opens the
    // folder with its default application; `done` hears how it went, later (never for an
    // empty path): a failure is the folder's open, as `openWithDefaultApplication` tells it.
    virtual void reveal(const QString &path, OpenOutcome done) = 0;
    void reveal(const QString &path) { reveal(path, {}); }
    // Opens the file or folder with the desktop's default application for it; `done`
    // hears how it went, later (never for an empty path).
    virtual void openWithDefaultApplication(const QString &path, OpenOutcome done) = 0;
    void openWithDefaultApplication(const QString &path) { openWithDefaultApplication(path, {}); }
    // Opens the path in the preferred code editor, else with the default application;
    // `done` hears how it went, later (never for an empty path): a failure is the default
    // application's, as `openWithDefaultApplication` tells it.
    virtual void openInEditor(const QString &path, OpenOutcome done) = 0;
    void openInEditor(const QString &path) { openInEditor(path, {}); }
    // Opens a web or mail address (http, https, mailto); other schemes do nothing.
    virtual void openWebAddress(const QUrl &url) = 0;
    // Replaces the clipboard's content with the text, as plain text.
    virtual void copyText(const QString &text) = 0;

    // The application's instance (the desktop's own actions), made on first use.
    static DesktopActions &shared();
};

} // namespace qm
