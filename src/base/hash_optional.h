#pragma once

#include <QtCore/QHashFunctions>

#include <optional>

namespace qm {

// An optional's part of a record's hash: whether it holds a value, then the value (so
// an absent value and an empty one hash apart).
template <typename T>
size_t hashOptional(const std::optional<T> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

} // namespace qm
