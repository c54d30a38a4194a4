#pragma once

#include "base/date.h"

#include <functional>

namespace qm {

class HistoryWindowModel;
class ThemeManager;

// What every view of the History window draws from: the window's one model, the theme
// manager, and the clock that open spans are measured to.
struct HistoryViewContext {
    HistoryWindowModel &model;
    const ThemeManager &theme;
    std::function<Date()> clock;

    Date now() const { return clock ? clock() : Date::now(); }
};

} // namespace qm
