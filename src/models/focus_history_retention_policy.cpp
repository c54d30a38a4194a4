/*
 * Maps each retention policy to its stored text, its title and its length in days. The reverse
 * lookup and the hash are derived from rawValue, and the title from retentionDays, so a new policy
 * needs a case in both switches and an entry in the full list.
 */
#include "models/focus_history_retention_policy.h"

#include <QtCore/QHashFunctions>

namespace qm {

QString rawValue(FocusHistoryRetentionPolicy policy)
{
    switch (policy) {
    case FocusHistoryRetentionPolicy::sevenDays: return QStringLiteral("sevenDays");
    case FocusHistoryRetentionPolicy::thirtyDays: return QStringLiteral("thirtyDays");
    case FocusHistoryRetentionPolicy::ninetyDays: return QStringLiteral("ninetyDays");
    case FocusHistoryRetentionPolicy::oneEightyDays: return QStringLiteral("oneEightyDays");
    case FocusHistoryRetentionPolicy::threeSixtyFiveDays: return QStringLiteral("threeSixtyFiveDays");
    case FocusHistoryRetentionPolicy::forever: return QStringLiteral("forever");
    }
    // Reached only by a value outside the enumerators; it then counts as unlimited, as it does in
    // retentionDays.
    return QStringLiteral("forever");
}

// Tries the text of each listed policy in turn, so one left out of the list could be written but
// never read back. Empty or unknown text gives nothing.
std::optional<FocusHistoryRetentionPolicy> focusHistoryRetentionPolicyFromRawValue(QStringView raw)
{
    for (FocusHistoryRetentionPolicy policy : allFocusHistoryRetentionPolicies()) {
        if (raw == rawValue(policy))
            return policy;
    }
    return std::nullopt;
}

QList<FocusHistoryRetentionPolicy> allFocusHistoryRetentionPolicies()
{
    return {FocusHistoryRetentionPolicy::sevenDays,     FocusHistoryRetentionPolicy::thirtyDays,
            FocusHistoryRetentionPolicy::ninetyDays,    FocusHistoryRetentionPolicy::oneEightyDays,
            FocusHistoryRetentionPolicy::threeSixtyFiveDays, FocusHistoryRetentionPolicy::forever};
}

QString displayTitle(FocusHistoryRetentionPolicy policy)
{
    // sevenDays yields 7 and so "7 Days"; an absent day count means no limit.
    if (const auto days = retentionDays(policy))
        return QStringLiteral("%1 Days").arg(*days);
    return QStringLiteral("Forever");
}

std::optional<int> retentionDays(FocusHistoryRetentionPolicy policy)
{
    switch (policy) {
    case FocusHistoryRetentionPolicy::sevenDays: return 7;
    case FocusHistoryRetentionPolicy::thirtyDays: return 30;
    case FocusHistoryRetentionPolicy::ninetyDays: return 90;
    case FocusHistoryRetentionPolicy::oneEightyDays: return 180;
    case FocusHistoryRetentionPolicy::threeSixtyFiveDays: return 365;
    case FocusHistoryRetentionPolicy::forever: return std::nullopt;
    }
    return std::nullopt;
}

size_t qHash(FocusHistoryRetentionPolicy policy, size_t seed) noexcept
{
    // Equal policies have equal text, hence equal hashes for one seed. The leading :: names Qt's
    // overload for strings, outside this namespace.
    return ::qHash(rawValue(policy), seed);
}

} // namespace qm
