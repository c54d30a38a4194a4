#pragma once

#include <QtCore/QStringView>

namespace qm::AgentContext {

// Plain text order: canonically equivalent texts are equal, otherwise Unicode scalar
// values compare one by one (so "Zed" sorts before "alpha"). The order in which the
// agents' configuration entries are listed.
int unicodeScalarCompare(QStringView a, QStringView b);

inline bool unicodeScalarLess(QStringView a, QStringView b)
{
    return unicodeScalarCompare(a, b) < 0;
}

} // namespace qm::AgentContext
