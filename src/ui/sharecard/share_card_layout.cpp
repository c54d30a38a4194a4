/*
 * Gives the share card layouts their order, raw values, labels and file names.
 */
#include "ui/sharecard/share_card_layout.h"

namespace qm {

const QList<ShareCardLayout> &allShareCardLayouts()
{
    // Written out by hand, so a new layout has to be added here to be listed.
    static const QList<ShareCardLayout> layouts{ShareCardLayout::topRepositories, ShareCardLayout::summary};
    return layouts;
}

QString rawValue(ShareCardLayout layout)
{
    // A layout other than summary falls through to the top repositories text, here and in the
    // functions below.
    return layout == ShareCardLayout::summary ? QStringLiteral("summary") : QStringLiteral("topRepositories");
}

QString pickerLabel(ShareCardLayout layout)
{
    return layout == ShareCardLayout::summary ? QStringLiteral("Summary") : QStringLiteral("Top Repos");
}

QString suggestedFileName(ShareCardLayout layout, GlobalProjectDateRange range)
{
    QString name = layout == ShareCardLayout::summary ? QStringLiteral("quillmarsh-activity-summary")
                                                      : QStringLiteral("quillmarsh-activity-top-repos");
    // A range without a case would add no suffix, and its file name would not tell the range.
    switch (range) {
    case GlobalProjectDateRange::today: name += QStringLiteral("-today"); break;
    case GlobalProjectDateRange::yesterday: name += QStringLiteral("-yesterday"); break;
    case GlobalProjectDateRange::sevenDays: name += QStringLiteral("-7-days"); break;
    }
    return name + QStringLiteral(".png");
}

} // namespace qm
