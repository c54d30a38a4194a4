/*
 * Keeps two overlays in step with two fields of the root state. Callbacks from the search pane
 * only set those fields; refresh compares them with what is on screen and starts the slides, and
 * layoutOverlays then puts the overlays in place. The inspector is made once and hidden between
 * uses, while the search frame is made for each opening and deleted after it slides out. A dynamic
 * property on each overlay says whether it is sliding "in" or "out", and m_slides holds the
 * running animation, so that a new slide can stop the old one first.
 */
#include "ui/sidebar/sidebar_overlay_host.h"

#include "base/last_path_component.h"
#include "models/viewer_content.h"
#include "platform/gui/desktop_actions.h"
#include "store/sidebar_store.h"
#include "ui/inspector/inspector_overlay.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QParallelAnimationGroup>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {

// One switch for every host in the process; it is read when a slide starts, so slides already
// running go on.
bool animationsEnabled = true;

// The search pane's frame, on the theme's background.
class SearchOverlayFrame : public QWidget {
public:
    SearchOverlayFrame(const ThemeManager &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("globalSearchOverlay"));
        setAccessibleName(QStringLiteral("Search"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_theme.current().background);
    }

private:
    const ThemeManager &m_theme;
};

// The height the overlay asks for at `width`, within the panel.
int overlayHeight(const QWidget *overlay, int width, int available)
{
    const int wanted = overlay->hasHeightForWidth() ? overlay->heightForWidth(width) : overlay->sizeHint().height();
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // With 400 available, a wish for 650 gives 400 and an invalid hint of -1 gives 0.
    return std::clamp(wanted, 0, std::max(available, 0));
}

// Unset means at rest. An overlay sliding out is not hidden yet, so code that asks whether it is
// shown must check this as well as isHidden().
const char *const kSlideProperty = "qmOverlaySlide";

} // namespace

void handleGlobalSearchSelection(SidebarRootState &root, const GlobalSearchSelection &selection,
                                 const std::function<void(const ViewerContent &content)> &showInViewer)
{
    // The search goes first because refresh keeps the inspector hidden while the search is shown.
    root.set<SidebarRootField::IsGlobalSearchPresented>(false);
    const auto show = [&showInViewer](const ViewerContent &content) {
        if (showInViewer)
            showInViewer(content);
    };
    std::visit(
        [&](const auto &pick) {
            using Pick = std::decay_t<decltype(pick)>;
            if constexpr (std::is_same_v<Pick, GlobalSearchSelection::File>) {
                // A pick without a title is named after the last part of its path.
                show(ViewerContent::codeFile(pick.path, pick.title.value_or(lastPathComponent(pick.path)),
                                             pick.initialSearchQuery));
            } else if constexpr (std::is_same_v<Pick, GlobalSearchSelection::GitCommit>) {
                show(ViewerContent::gitCommitDiff(pick.line, pick.gitRoot));
            } else if constexpr (std::is_same_v<Pick, GlobalSearchSelection::GitFileDiff>) {
                show(ViewerContent::gitFileDiff(pick.entry, pick.gitRoot));
            } else {
                // The last branch takes every remaining alternative, so a new kind of pick would
                // land here and must be given a branch of its own above.
                root.set<SidebarRootField::ActiveInspector>(InspectorItem::toolCall(pick.entry));
            }
        },
        selection.value);
}

void SidebarOverlayHost::setAnimationsEnabled(bool enabled)
{
    animationsEnabled = enabled;
}

SidebarOverlayHost::SidebarOverlayHost(SidebarRootState &root, QWidget *panel, QWidget *above, Services services)
    : QObject(panel), m_root(root), m_panel(panel), m_above(above), m_services(std::move(services))
{
    // showInspector dereferences this pointer, so it is filled in before the first refresh.
    if (!m_services.actions)
        m_services.actions = &DesktopActions::shared();
    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->fields(&root, &SidebarRootState::changed,
                        SidebarRootFields{SidebarRootField::ActiveInspector, SidebarRootField::IsGlobalSearchPresented});
    // Covers fields that were already set when the host was made.
    observation->refreshNow();
}

SidebarOverlayHost::~SidebarOverlayHost() = default;

void SidebarOverlayHost::setArea(const QRect &area)
{
    if (area == m_area)
        return;
    m_area = area;
    layoutOverlays();
}

void SidebarOverlayHost::refresh()
{
    const SidebarRootValues &values = m_root.values();
    // Without a pane factory the flag counts as unset, so it does not hide the inspector either.
    const bool searchShown = values.isGlobalSearchPresented && bool(m_services.searchPane);
    // Acting only on a difference keeps the open pane, and what was typed in it, through later
    // refreshes.
    if (searchShown && !m_search)
        showSearch();
    else if (!searchShown && m_search)
        closeSearch();
    // The search hides an open inspector without closing it.
    if (!searchShown && values.activeInspector)
        showInspector();
    else
        hideInspector();
    layoutOverlays();
}

void SidebarOverlayHost::showSearch()
{
    auto *frame = new SearchOverlayFrame(m_root.theme(), m_panel);
    GlobalSearchPaneHandlers handlers;
    handlers.onSelect = [this](const GlobalSearchSelection &selection) {
        handleGlobalSearchSelection(m_root, selection, m_services.showInViewer);
    };
    handlers.onClose = [this] { m_root.set<SidebarRootField::IsGlobalSearchPresented>(false); };
    // Made afresh: an empty query, no matches, no search running.
    m_pane = m_services.searchPane(m_root.store(), std::move(handlers), frame);
    // If the factory returns null, the frame still opens, with nothing in it.
    if (m_pane)
        frame->layout()->addWidget(m_pane);
    m_search = frame;
    slideIn(frame, searchGeometry(), searchSlideMilliseconds);
}

void SidebarOverlayHost::closeSearch()
{
    QWidget *frame = m_search;
    // Cleared before the slide, since the frame lives on until the slide ends: searchOverlay() is
    // null at once, and a search reopened meanwhile gets a new frame.
    m_search = nullptr;
    m_pane = nullptr;
    // The pane may be in the middle of its own click: it goes once that is over.
    slideOut(frame, searchSlideMilliseconds, [frame] { frame->deleteLater(); });
}

// Needs activeInspector to be set, which refresh checks before calling. If the inspector is
// already in view, only its item changes and no slide starts.
void SidebarOverlayHost::showInspector()
{
    if (!m_inspector) {
        m_inspector = new InspectorOverlay(m_root, *m_services.actions, m_panel);
        m_inspector->hide();
        m_inspector->installEventFilter(this);
    }
    // Sliding out counts as gone, so reopening during that slide turns it into a slide in.
    const bool appearing = m_inspector->isHidden() || m_inspector->property(kSlideProperty).toString() == "out";
    if (appearing)
        m_inspector->resetShownKey();
    m_inspector->setItem(*m_root.values().activeInspector);
    if (appearing)
        slideIn(m_inspector, inspectorGeometry(), inspectorSlideMilliseconds);
}

void SidebarOverlayHost::hideInspector()
{
    if (!m_inspector || m_inspector->isHidden() || m_inspector->property(kSlideProperty).toString() == "out")
        return;
    InspectorOverlay *inspector = m_inspector;
    slideOut(inspector, inspectorSlideMilliseconds, [inspector] { inspector->hide(); });
}

QRect SidebarOverlayHost::inspectorGeometry() const
{
    const int width = m_area.width();
    const int height = overlayHeight(m_inspector, width, m_area.height());
    // Half of the spare height goes above: in an area with top 40 and height 600, an inspector 200
    // high starts at 240.
    return QRect(m_area.left(), m_area.top() + (m_area.height() - height) / 2, width, height);
}

QRect SidebarOverlayHost::searchGeometry() const
{
    // The pane stands in for the whole panel, so nothing of the modules shows beside it.
    return m_area;
}

void SidebarOverlayHost::layoutOverlays()
{
    const auto place = [this](QWidget *overlay, const QRect &target) {
        if (!overlay || overlay->isHidden() || overlay->property(kSlideProperty).toString() == "out")
            return;
        // A slide under way ends where the overlay now belongs.
        if (QPropertyAnimation *move = m_slides.value(overlay).move;
            move && overlay->property(kSlideProperty).toString() == "in") {
            // The animation sets the position on every step, so moving the overlay here would be
            // undone; only its end point changes, while the size applies at once.
            move->setEndValue(target.topLeft());
            overlay->resize(target.size());
            return;
        }
        overlay->setGeometry(target);
    };
    if (m_inspector)
        place(m_inspector, inspectorGeometry());
    if (m_search)
        place(m_search, searchGeometry());
}

// The filter sees the request before the inspector handles it, so the measuring is queued until
// its layout has been updated. The event itself is passed on.
bool SidebarOverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    // An inspector whose content asks for another height is centred again.
    if (event->type() == QEvent::LayoutRequest && watched == m_inspector)
        QMetaObject::invokeMethod(this, &SidebarOverlayHost::layoutOverlays, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void SidebarOverlayHost::slideIn(QWidget *overlay, const QRect &target, int milliseconds)
{
    // Restacked on every slide in, so the overlay that came last lies over the other but still
    // under the chrome.
    if (m_above)
        overlay->stackUnder(m_above);
    overlay->setProperty(kSlideProperty, QVariant());
    stopSlide(overlay);
    // The final size is set before the slide, which then animates the position alone; without
    // animations the overlay is already in place.
    overlay->setGeometry(target);
    overlay->show();
    if (!animationsEnabled)
        return;
    overlay->setProperty(kSlideProperty, QStringLiteral("in"));
    auto *effect = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(effect);
    auto *group = new QParallelAnimationGroup(overlay);
    auto *move = new QPropertyAnimation(overlay, "pos", group);
    move->setDuration(milliseconds);
    move->setEasingCurve(QEasingCurve::InOutQuad);
    // QRect::right() is the last column inside, so the start is one past it: left 0 and width 300
    // give 300, just off the area.
    move->setStartValue(QPoint(m_area.right() + 1, target.top()));
    move->setEndValue(target.topLeft());
    auto *fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setDuration(milliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Taking the effect off lets the overlay paint directly again, and clearing the property lets
    // layoutOverlays set its geometry directly.
    connect(group, &QAbstractAnimation::finished, overlay, [overlay] {
        overlay->setGraphicsEffect(nullptr);
        overlay->setProperty(kSlideProperty, QVariant());
    });
    track(overlay, Slide{group, move});
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SidebarOverlayHost::slideOut(QWidget *overlay, int milliseconds, std::function<void()> done)
{
    // Stopping a slide midway does not emit finished, so the `done` of an interrupted slide never
    // runs. That is what keeps a reopened inspector from being hidden by its earlier slide out.
    stopSlide(overlay);
    overlay->setGraphicsEffect(nullptr);
    if (!animationsEnabled || overlay->isHidden()) {
        overlay->setProperty(kSlideProperty, QVariant());
        // Here `done` runs before slideOut returns; otherwise it runs when the slide ends.
        done();
        return;
    }
    overlay->setProperty(kSlideProperty, QStringLiteral("out"));
    auto *effect = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(effect);
    auto *group = new QParallelAnimationGroup(overlay);
    auto *move = new QPropertyAnimation(overlay, "pos", group);
    move->setDuration(milliseconds);
    move->setEasingCurve(QEasingCurve::InOutQuad);
    // Starts from the present position, so a slide in that is cut short turns back from where it
    // was.
    move->setStartValue(overlay->pos());
    move->setEndValue(QPoint(m_area.right() + 1, overlay->y()));
    auto *fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setDuration(milliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(group, &QAbstractAnimation::finished, overlay, [overlay, done = std::move(done)] {
        overlay->setGraphicsEffect(nullptr);
        overlay->setProperty(kSlideProperty, QVariant());
        done();
    });
    // No move is recorded, because an overlay on its way out must not follow changes of the area.
    track(overlay, Slide{group, nullptr});
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SidebarOverlayHost::stopSlide(QWidget *overlay)
{
    // take() gives an empty Slide for an overlay without an entry, and a null group for a slide
    // that has ended, so both cases do nothing.
    if (QParallelAnimationGroup *running = m_slides.take(overlay).group)
        running->stop();
}

// Callers stop the overlay's earlier slide first, since the insert replaces its entry and with it
// the only handle for stopping it.
void SidebarOverlayHost::track(QWidget *overlay, Slide slide)
{
    // Slides that ended went with their groups (a search frame that slid out, with it).
    m_slides.removeIf([](const QHash<const QWidget *, Slide>::iterator &it) { return !it->group; });
    m_slides.insert(overlay, std::move(slide));
}

} // namespace qm
