#pragma once

// Linux names applications by their windows' WM_CLASS class; the rest of the system
// stores and serves the logical application ids that the terminal-app filter and the
// desktop integrations use. This table maps the one onto the other, and gives the
// names shown for them. Any class not listed is its own id and name.

#include <QtCore/QString>

namespace qm {

// Our own windows.
inline const QString quillmarshApplicationID = QStringLiteral("com.kestov.quillmarsh");

QString applicationIDForWindowClass(const QString &windowClass);
// The id of a window from both halves of its WM_CLASS: the desktop agent applications
// (Claude Desktop, Codex, T3 Code) by either half, ignoring case, as their Linux builds
// name their windows differently; any other window by its class.
QString applicationIDForWindow(const QString &instanceName, const QString &className);
QString applicationName(const QString &applicationID);
// The window class an application id stands for: the table's class, else the id itself.
QString windowClassForApplicationID(const QString &applicationID);

} // namespace qm
