#include "ui/sharecard/share_card_layout.h"

namespace qm {

const QList<ShareCardLayout> &allShareCardLayouts()
{
    static const QList<ShareCardLayout> layouts{ShareCardLayout::topRepositories, ShareCardLayout::summary};
    return layouts;
}

QString rawValue(ShareCardLayout layout)
{
    return layout == ShareCardLayout::summary ? QStringLiteral("summary") : QStringLiteral("topRepositories");
}

QString pickerLabel(ShareCardLayout layout)
{
    return layout == ShareCardLayout::summary ? QStringLiteral("Summary") : QStringLiteral("Top Repos");
}

QString suggestedFileName(ShareCardLayout layout)
{
    return layout == ShareCardLayout::summary ? QStringLiteral("quillmarsh-activity-summary.png")
                                              : QStringLiteral("quillmarsh-activity-top-repos.png");
}

} // namespace qm
