#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm {

// "~" and "~/..." become the home folder; everything else is unchanged.
QString expandTilde(QStringView path);

// Tilde expansion plus cleaning of ".", "..", doubled and trailing "/", on the text
// only (symlinks are not resolved). The empty text stays empty.
QString standardizedPath(QStringView path);

// True when `path` equals `folder` or lies below it ("/src/app2" is not inside "/src/app").
// Both are compared as given; standardise them first where that matters.
bool isPathInsideOrEqual(QStringView path, QStringView folder);

} // namespace qm
