#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm {

// The last component of a path taken as a file path: trailing "/" do not count
// ("/work/app/" gives "app"), the root stays "/", and the empty text stays empty.
QString lastPathComponent(QStringView path);

} // namespace qm
