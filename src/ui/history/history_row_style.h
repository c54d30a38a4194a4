#pragma once

#include "ui/history/history_pills.h"
#include "ui/theme/theme_definition.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

namespace qm {

class ThemeManager;

// The fonts, their metrics and the theme of the timeline's painted rows, taken once
// from the theme in force so that laying out thousands of rows reads no setting.
struct HistoryRowStyle {
    struct Text {
        QFont font;
        QFontMetricsF metrics;
        explicit Text(const QFont &f) : font(f), metrics(f) {}
    };

    explicit HistoryRowStyle(const ThemeManager &manager);

    const ThemeManager &manager;
    ThemeDefinition theme;
    Text projectLabel;    // display 12 semibold
    Text path;            // display 10.5
    Text timeRange;       // metadata 10 medium (also the duration and action times)
    Text relativeTime;    // display 10
    Text focusDescription; // display 10.5 (also action details)
    Text kindSymbol;      // display 9.5 semibold
    Text primaryText;     // display 11.5 medium
    Text inferred;        // metadata 9 medium
    Text heading;         // display 10.5 medium, spaced when headers are upper-cased
    Text headingCount;    // metadata 10 medium
    bool uppercaseHeaders;
    HistoryPills::Style pills;
    // The height of a span row's time line, whatever it holds.
    double timeLineHeight;
};

} // namespace qm
