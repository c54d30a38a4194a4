#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

// Qt's `forever` loop macro would swallow the policy's case name; nothing here uses
// the macro (write `for (;;)`).
#ifdef forever
#undef forever
#endif

namespace qm {

// How long closed focus spans are kept. The raw value is what user defaults store.
enum class FocusHistoryRetentionPolicy { sevenDays, thirtyDays, ninetyDays, oneEightyDays, threeSixtyFiveDays, forever };

QString rawValue(FocusHistoryRetentionPolicy policy);
// Exact raw values only: no trimming, no case folding.
std::optional<FocusHistoryRetentionPolicy> focusHistoryRetentionPolicyFromRawValue(QStringView raw);
QList<FocusHistoryRetentionPolicy> allFocusHistoryRetentionPolicies();
// "7 Days" ... "Forever".
QString displayTitle(FocusHistoryRetentionPolicy policy);
// The number of calendar days kept; nothing for `forever`.
std::optional<int> retentionDays(FocusHistoryRetentionPolicy policy);
size_t qHash(FocusHistoryRetentionPolicy policy, size_t seed = 0) noexcept;

} // namespace qm
