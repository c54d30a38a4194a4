#pragma once

#include "ui/sharecard/share_card_view_dependencies.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <memory>

namespace qm {

class ShareCardWindow;
class SidebarStore;

// Opens the one Share Activity window. The application creates one controller at
// start-up with its store and makes it `shared()`; the Git Activity card's share
// button calls `shared()->showShareCard()`, which does nothing before that.
class ShareCardWindowController : public QObject {
    Q_OBJECT
public:
    explicit ShareCardWindowController(SidebarStore &store, QObject *parent = nullptr);
    // Tests give the view a clock, a save panel and a theme of their own.
    ShareCardWindowController(SidebarStore &store, ShareCardViewDependencies view, QObject *parent = nullptr);
    ~ShareCardWindowController() override;

    static ShareCardWindowController *shared();
    // Made once at start-up; the controller is kept for the whole run.
    static void setShared(ShareCardWindowController *controller);

    // Shows the window, making it on the first call, and brings it forward. The window
    // keeps its range, content and style when it is closed and shown again.
    void showShareCard();
    // The window once made; null before the first showShareCard().
    ShareCardWindow *window() const { return m_window.get(); }

private:
    SidebarStore &m_store;
    ShareCardViewDependencies m_viewDependencies;
    std::unique_ptr<ShareCardWindow> m_window;
    static QPointer<ShareCardWindowController> s_shared;
};

} // namespace qm
