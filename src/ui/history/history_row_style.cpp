/*
 * Measures the fonts of the timeline's rows once and keeps the results for layout and painting.
 * The object is a snapshot: a setting changed later has no effect on it, so the owner has to build
 * a new one, as the timeline delegate does after invalidate().
 */
#include "ui/history/history_row_style.h"

#include "ui/history/history_style.h"
#include "ui/theme/theme_manager.h"

#include <algorithm>

namespace qm {

namespace {

QFont headingFont(const ThemeManager &manager)
{
    QFont font = HistoryStyle::display(manager, 10.5, QFont::Medium);
    // The spacing must be on the font before it is measured, or upper-cased headings would come
    // out wider than their metrics say.
    if (manager.settings().uppercaseHeaders)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

} // namespace

// Members are initialised in declaration order, so timeLineHeight, declared last, can read the
// metrics and pills before it. Heights of 12, 14, 13 and 11 give 14.
HistoryRowStyle::HistoryRowStyle(const ThemeManager &m)
    : manager(m), theme(m.current()), projectLabel(HistoryStyle::display(m, 12, QFont::DemiBold)),
      path(HistoryStyle::display(m, 10.5)), timeRange(HistoryStyle::metadata(m, 10, QFont::Medium)),
      relativeTime(HistoryStyle::display(m, 10)), focusDescription(HistoryStyle::display(m, 10.5)),
      kindSymbol(HistoryStyle::display(m, 9.5, QFont::DemiBold)),
      primaryText(HistoryStyle::display(m, 11.5, QFont::Medium)), inferred(HistoryStyle::metadata(m, 9, QFont::Medium)),
      heading(headingFont(m)), headingCount(HistoryStyle::metadata(m, 10, QFont::Medium)),
      uppercaseHeaders(m.settings().uppercaseHeaders), pills(m),
      timeLineHeight(std::max({timeRange.metrics.height(), relativeTime.metrics.height(),
                               focusDescription.metrics.height(), pills.height}))
{
}

} // namespace qm
