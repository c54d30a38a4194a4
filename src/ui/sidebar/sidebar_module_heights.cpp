/*
 * Ties a resizable card body to the height kept in the store, in both directions. A finished drag
 * writes the height under the card's key; a change in the store makes the observation compute the
 * metrics again and hand them to the body. Both the first build and each later update go through
 * resizableModuleBodyMetrics, so they follow the same rules.
 */
#include "ui/sidebar/sidebar_module_heights.h"

#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/module_height_rules.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Asks for a new measurement when the body is shown or resized. It schedules the observation
// instead of measuring inside the event, and as the observation's child it goes when that goes.
class ShowAndResizeFilter : public QObject {
public:
    explicit ShowAndResizeFilter(ViewObservation *observation) : QObject(observation), m_observation(observation) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            m_observation->schedule();
        return false;
    }

private:
    ViewObservation *m_observation;
};

} // namespace

ResizableModuleBodyMetrics resizableModuleBodyMetrics(const ResizableModuleContentOptions &options,
                                                      std::optional<double> storedHeight)
{
    ResizableModuleBodyMetrics metrics;
    double defaultHeight = options.defaultHeight;
    // Rounded up so that no part of a pixel is cut off: with a default of 180, content of 203.4
    // gives 204, while content of 150 leaves 180.
    if (options.shownContentHeight)
        defaultHeight = std::max(defaultHeight, std::ceil(options.shownContentHeight()));
    metrics.height = ModuleHeightRules::startHeight(defaultHeight, storedHeight,
                                                    options.enforceDefaultMinimumHeight, options.resolvedHeightCap);
    metrics.minHeight = options.minHeight;
    metrics.maxHeight = options.maxHeight;
    metrics.showsIndicators = options.showsIndicators;
    metrics.usesScrollContainer = options.usesScrollContainer;
    metrics.contentHeightBuffer = options.contentHeightBuffer;
    metrics.resizerSpacing = options.resizerSpacing;
    metrics.resizerHandleHeight = options.resizerHandleHeight;
    return metrics;
}

ResizableSidebarModuleContent *resizableModuleContent(SidebarRootState &root, const QString &heightKey,
                                                      const ResizableModuleContentOptions &options, QWidget *content,
                                                      QWidget *footer)
{
    SidebarStore &store = root.store();
    auto *body = new ResizableSidebarModuleContent(
        resizableModuleBodyMetrics(options, store.moduleHeight(heightKey)), content,
        [&store, heightKey](double height) { store.setModuleHeight(height, heightKey); }, footer, root.theme());
    // The options are copied into the callback, so whatever shownContentHeight refers to must live
    // as long as the body. The store is held by reference and must outlive it too.
    auto *observation = new ViewObservation(body, [body, &store, heightKey, options] {
        body->setMetrics(resizableModuleBodyMetrics(options, store.moduleHeight(heightKey)));
    });
    observation->store(store, {SidebarStoreField::ModuleHeightsByID, SidebarStoreField::UserAdjustedModuleHeightIDs});
    // What the box opens on is measured again at the width and in the fonts it shows with.
    if (options.shownContentHeight)
        body->installEventFilter(new ShowAndResizeFilter(observation));
    return body;
}

} // namespace qm
