/*
 * Expands, cleans and compares paths as text.
 */
#include "base/standardized_path.h"

#include <QtCore/QDir>

namespace qm {

QString expandTilde(QStringView path)
{
    if (path == u"~")
        return QDir::homePath();
    if (path.startsWith(u"~/"))
        return QDir::homePath() + path.mid(1).toString();
    return path.toString();
}

QString standardizedPath(QStringView path)
{
    if (path.isEmpty())
        return QString();
    // The tilde goes first: cleaned before expansion, "~/../x" would shrink to "x".
    return QDir::cleanPath(expandTilde(path));
}

bool isPathInsideOrEqual(QStringView path, QStringView folder)
{
    if (folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    // The root "/" ends here; the check below would look for a second slash after it.
    if (folder.endsWith(u'/'))
        return path.startsWith(folder);
    return path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == u'/';
}

} // namespace qm
