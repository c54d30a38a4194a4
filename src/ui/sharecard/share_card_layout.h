#pragma once

#include "models/global_project_choices.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>

namespace qm {

// What a card shows under its header.
enum class ShareCardLayout {
    topRepositories, // the hero row, the compact heat panel and the projects panel
    summary,         // the summary hero panel and the expanded heat panel
};

// Every card is this many pixels; a card point is a pixel.
inline constexpr QSize shareCardSize{1080, 1350};

const QList<ShareCardLayout> &allShareCardLayouts();
QString rawValue(ShareCardLayout layout);
// "Top Repos", "Summary".
QString pickerLabel(ShareCardLayout layout);
// "quillmarsh-activity-top-repos-today.png", "quillmarsh-activity-summary-7-days.png":
// the content and the range, so cards saved side by side keep apart.
QString suggestedFileName(ShareCardLayout layout, GlobalProjectDateRange range);

} // namespace qm
