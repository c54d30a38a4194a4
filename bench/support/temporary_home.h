#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace qm {

// A temporary HOME for the whole run, made and set on the first call (call it before the
// application starts, so the stores' files live under it); returns its path.
inline QString temporaryHome()
{
    static const QString path = [] {
        static QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        return home.path();
    }();
    return path;
}

} // namespace qm
