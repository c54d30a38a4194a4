#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

namespace qm {

// Line feed, carriage return, vertical tab, form feed, U+0085, U+2028 or U+2029.
bool isLineBreak(QChar c);

// Cuts `text` at every line break: line feed, carriage return, the pair CR LF (one
// break), vertical tab, form feed, U+0085, U+2028 and U+2029. Command output and
// manifests written on any platform read the same way.
QStringList splitLines(QStringView text, Qt::SplitBehavior behavior = Qt::SkipEmptyParts);

// `text` without white space and line breaks at either end.
QString trimmedText(QStringView text);

// `text` without spaces and tabs at either end (other white space stays), as HTTP's
// optional white space and key-value manifests want it.
QStringView trimmedSpacesAndTabs(QStringView text);

} // namespace qm
