#pragma once

// Failed comparisons of agent context records print their JSON instead of bytes.

#include "models/json_coding.h"
#include "support/probe_record_printers.h"

#include <ostream>

namespace qm {

template <typename T>
    requires requires(const T &value) { value.toJson(); }
void PrintTo(const T &value, std::ostream *out)
{
    *out << compactJson(value.toJson()).toStdString();
}

} // namespace qm
