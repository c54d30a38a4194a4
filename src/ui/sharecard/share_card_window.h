#pragma once

#include "ui/sharecard/share_card_view_dependencies.h"

#include <QtWidgets/QMainWindow>

namespace qm {

class ShareCardWindowView;
class SidebarStore;

// The Share Activity window: as large as its fixed content (and the main menu it may
// carry), themed like the History window. Closing only hides it; the view and its
// choices stay.
class ShareCardWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize contentSize{720, 825};

    ShareCardWindow(SidebarStore &store, ShareCardViewDependencies dependencies, QWidget *parent = nullptr);
    ~ShareCardWindow() override;

    ShareCardWindowView *view() const { return m_view; }

private:
    ShareCardWindowView *m_view;
};

} // namespace qm
