#pragma once

// SidebarOverlayHost: the two overlays that lie over a panel's modules, in the place the
// root view leaves between its column and its chrome. While `isGlobalSearchPresented`
// is set it shows the global search pane (made afresh each time by the registry's pane
// factory), else while `activeInspector` is set the inspector; either slides in from the
// trailing edge with a fade. The search pane covers the whole panel content (header, tabs
// and cards); the inspector is as wide as the panel and centred over the modules.
//
// A pick in the search pane closes the search and goes on: a tool call to the inspector,
// a file, commit or changed file to the viewer window (handleGlobalSearchSelection).

#include "search/global_search_selection.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <functional>

QT_BEGIN_NAMESPACE
class QParallelAnimationGroup;
class QPropertyAnimation;
class QWidget;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class InspectorOverlay;
class SidebarRootState;
class SidebarStore;
struct ViewerContent;

// What the search pane calls: a pick, or its own close control.
struct GlobalSearchPaneHandlers {
    std::function<void(const GlobalSearchSelection &selection)> onSelect;
    std::function<void()> onClose;
};
// Makes the global search pane for a panel's store; its state starts empty each time.
using GlobalSearchPaneFactory =
    std::function<QWidget *(SidebarStore &store, GlobalSearchPaneHandlers handlers, QWidget *parent)>;

// Closes the search, then shows a tool call in the inspector and anything else in the
// viewer window.
void handleGlobalSearchSelection(SidebarRootState &root, const GlobalSearchSelection &selection,
                                 const std::function<void(const ViewerContent &content)> &showInViewer);

class SidebarOverlayHost : public QObject {
    Q_OBJECT
public:
    struct Services {
        DesktopActions *actions = nullptr;
        std::function<void(const ViewerContent &content)> showInViewer;
        // None: the search overlay never shows.
        GlobalSearchPaneFactory searchPane;
    };

    static constexpr int inspectorSlideMilliseconds = 200;
    static constexpr int searchSlideMilliseconds = 180;

    // The overlays are children of `panel`, kept under `above` (the chrome).
    SidebarOverlayHost(SidebarRootState &root, QWidget *panel, QWidget *above, Services services);
    ~SidebarOverlayHost() override;

    // The panel's content rectangle changed.
    void setArea(const QRect &area);

    InspectorOverlay *inspector() const { return m_inspector; }
    // The shown search pane's frame (the pane fills it); null while the search is closed.
    QWidget *searchOverlay() const { return m_search; }
    QWidget *searchPane() const { return m_pane; }

    // Sliding on and off the panel; off in tests.
    static void setAnimationsEnabled(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showSearch();
    void closeSearch();
    void showInspector();
    void hideInspector();
    void layoutOverlays();
    QRect inspectorGeometry() const;
    QRect searchGeometry() const;
    void slideIn(QWidget *overlay, const QRect &target, int milliseconds);
    void slideOut(QWidget *overlay, int milliseconds, std::function<void()> done);

    // An overlay's slide under way. Held by pointer, not found among the overlay's
    // children: a group stopped earlier stays a child until its deferred delete runs.
    struct Slide {
        QPointer<QParallelAnimationGroup> group;
        // A slide in's move, whose end follows the overlay's place.
        QPointer<QPropertyAnimation> move;
    };
    void stopSlide(QWidget *overlay);
    void track(QWidget *overlay, Slide slide);

    SidebarRootState &m_root;
    QWidget *m_panel;
    QPointer<QWidget> m_above;
    Services m_services;
    QRect m_area;
    InspectorOverlay *m_inspector = nullptr;
    QPointer<QWidget> m_search;
    QPointer<QWidget> m_pane;
    QHash<const QWidget *, Slide> m_slides;
};

} // namespace qm
