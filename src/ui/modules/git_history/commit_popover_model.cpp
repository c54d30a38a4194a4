/*
 * Derives display texts and the web page from a commit summary without keeping any state; a part
 * with nothing to show comes back empty, so the caller can leave it out.
 */
#include "ui/modules/git_history/commit_popover_model.h"

#include "base/icu_date_text.h"

namespace qm {

std::optional<CommitChangeTexts> commitChangeTexts(const CommitSummary &summary)
{
    if (summary.filesChanged < 1)
        return std::nullopt;
    CommitChangeTexts texts;
    texts.files = QString::number(summary.filesChanged)
                  + (summary.filesChanged == 1 ? QStringLiteral(" file changed") : QStringLiteral(" files changed"));
    // Counts below 1 give no text, so neither "+0" nor a doubled sign can appear.
    if (summary.insertions >= 1)
        texts.insertions = u'+' + QString::number(summary.insertions);
    if (summary.deletions >= 1)
        texts.deletions = u'-' + QString::number(summary.deletions);
    return texts;
}

std::optional<QUrl> commitWebPage(const CommitSummary &summary)
{
    if (!summary.remoteURL)
        return std::nullopt;
    // Strict mode makes a malformed address invalid instead of repairing it, so the check below
    // turns it down.
    const QUrl url(*summary.remoteURL + QStringLiteral("/commit/") + summary.fullHash, QUrl::StrictMode);
    // Only a web address opens in the browser; anything else is left alone.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return std::nullopt;
    return url;
}

QString commitDateText(Date date, const QLocale &locale)
{
    return IcuDateText::abbreviatedDateShortTime(date, locale);
}

} // namespace qm
