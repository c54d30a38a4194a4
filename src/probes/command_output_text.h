#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace qm::CommandOutputText {

// Splits at runs of white space into at most `maxPieces` pieces; the last piece is the
// rest of the text, starting after the single separator that ends the previous word
// (so spaces inside a command line are kept). Expects a trimmed text.
QStringList splitWords(QStringView text, qsizetype maxPieces);

// A decimal integer with an optional "+" or "-" and nothing else around it; nullopt
// on anything else or on overflow.
std::optional<qint64> parseInt64(QStringView text);
std::optional<qint32> parseInt32(QStringView text);

} // namespace qm::CommandOutputText
