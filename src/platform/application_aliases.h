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
QString applicationName(const QString &applicationID);

} // namespace qm
