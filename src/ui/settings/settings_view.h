#pragma once

// The content of the Settings window: the page list on the left and the selected page
// on the right, on the theme's background, 700 x 680 px. It owns the view-local state
// its pages share (SettingsViewModel), made afresh with every view. Selecting a page
// builds that page anew and runs its start-up task; so does showing the view.

#include "ui/settings/settings_page.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_services.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QScrollArea;
QT_END_NAMESPACE

namespace qm {

class SettingsNavRow;
class SettingsPageScaffold;
class SettingsViewModel;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize contentSize{700, 680};
    static constexpr int pageListWidth = 180;

    SettingsView(SidebarStore &store, SidebarPanelController *panelController, SettingsServices services,
                 DesktopActions &desktop, SettingsPage initialPage, FocusHistoryStore *history = nullptr,
                 QWidget *parent = nullptr);
    ~SettingsView() override;

    SettingsViewModel &model() const { return *m_model; }
    const SettingsPageContext &pageContext() const { return m_context; }
    // The page on screen; rebuilt on every selection.
    SettingsPageScaffold *currentPage() const { return m_page; }
    const QList<SettingsNavRow *> &navRows() const { return m_navRows; }
    QScrollArea *pageList() const { return m_pageList; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildPageList();
    void showSelectedPage();

    SettingsViewModel *m_model;
    SettingsPageContext m_context;
    QHBoxLayout *m_columns;
    QScrollArea *m_pageList = nullptr;
    QList<SettingsNavRow *> m_navRows;
    SettingsPageScaffold *m_page = nullptr;
    bool m_startUpPending = false;
};

} // namespace qm
