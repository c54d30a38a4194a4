#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QUuid>
#include <optional>

namespace qm {

// The 36-character hyphenated form with upper-case digits, as our files store UUIDs.
QString uuidText(const QUuid &uuid);

// Reads exactly that form, in either case; no braces, no surrounding blanks.
std::optional<QUuid> uuidFromText(QStringView text);

} // namespace qm
