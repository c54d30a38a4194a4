#pragma once

#include <QtCore/QString>

namespace qm {

// The shortest text that reads back as the same double, in fixed notation, with ".0"
// for whole values: 1700000000.0, 1700000000.25 (never "1.7e+09").
QString shortestNumberText(double value);

// Whole minutes as the panels write a duration: "45m", "2h", "1h 5m".
QString hoursAndMinutesText(qint64 minutes);

} // namespace qm
