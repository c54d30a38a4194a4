#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm {

// Counts and cuts of user-perceived characters (grapheme clusters), not UTF-16 units,
// so an emoji or an accented letter counts once and is never split.
qsizetype characterCount(QStringView text);
QString prefixCharacters(QStringView text, qsizetype count);
// The last `count` characters; the whole text when it has no more.
QString suffixCharacters(QStringView text, qsizetype count);

} // namespace qm
