#pragma once

#include "ui/sharecard/share_card_window_view.h"

#include <QtWidgets/QMainWindow>

namespace qm {

class SidebarStore;

// The Share Activity window: as large as its fixed content (and the main menu it may
// carry), themed like the History window. Closing only hides it; the view and its
// choices stay.
class ShareCardWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize contentSize{720, 825};

    ShareCardWindow(SidebarStore &store, ShareCardWindowView::Dependencies dependencies, QWidget *parent = nullptr);
    ~ShareCardWindow() override;

    ShareCardWindowView *view() const { return m_view; }

private:
    ShareCardWindowView *m_view;
};

} // namespace qm
