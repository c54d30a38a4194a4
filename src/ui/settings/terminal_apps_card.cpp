/*
 * Shows the controller's set of terminal ids as rows and lets the user edit it. Edits go one way:
 * a remove button, the presets button or the picker's callback changes the set in the controller,
 * and the controller's change signal brings the rows up to date through refreshRows. Opening the
 * picker goes through the view model's flag, which openPicker answers and the dismissed signal
 * clears. Two refreshes work side by side: refresh decides whether the card is visible, while
 * refreshRows rebuilds its content.
 */
#include "ui/settings/terminal_apps_card.h"

#include "platform/application_workspace.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_symbol_button.h"
#include "ui/kit/view_observation.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/settings/running_app_picker_view.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_application_directory.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_symbol_view.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/terminal_app_presentation.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QIcon>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

namespace P = TerminalAppPresentation;

constexpr int iconSize = 20;

} // namespace

// The controller and the model are held by reference and must outlive the card. The workspace may
// be null, in which case the rows are built without running windows.
TerminalAppsCard::TerminalAppsCard(const SettingsPageContext &context, SidebarPanelController &controller,
                                   ApplicationWorkspace *workspace, QWidget *parent)
    : SettingsSectionCard(QStringLiteral("Terminal Apps"), std::nullopt, parent),
      m_controller(controller), m_model(context.model), m_workspace(workspace)
{
    setObjectName(QStringLiteral("appFilterSection"));
    contentLayout()->setSpacing(12);
    m_empty = settingsHelperText(QStringLiteral("No terminal apps configured. Add apps here or use Global mode."), this);
    m_empty->setObjectName(QStringLiteral("NoTerminalAppsText"));
    addContent(m_empty);
    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("TerminalAppList"));
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    addContent(m_list);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_addRunning = new SettingsActionButton(QStringLiteral("Add Running App..."), QStringLiteral("AddRunningAppButton"),
                                            false, this);
    m_addPresets = new SettingsActionButton(QStringLiteral("Add Common Terminal Apps"),
                                            QStringLiteral("AddCommonTerminalAppsButton"), false, this);
    buttons->addWidget(m_addRunning);
    buttons->addWidget(m_addPresets);
    buttons->addStretch(1);
    contentLayout()->addLayout(buttons);
    // The click only sets the flag; the picker opens from the changed signal below, so setting the
    // flag elsewhere opens it as well.
    connect(m_addRunning, &QPushButton::clicked, this, [this] { m_model.setShowingAppPicker(true); });
    connect(m_addPresets, &QPushButton::clicked, this, [this] { m_controller.addTerminalAppFilterPresets(); });
    connect(&m_model, &SettingsViewModel::changed, this, [this](SettingsViewModel::Field field) {
        // A closed picker may still wait for its deletion.
        if (field == SettingsViewModel::Field::showingAppPicker && m_model.showingAppPicker()
            && !(m_picker && m_picker->isVisible()))
            openPicker();
    });

    SettingsApplicationDirectory &directory = SettingsApplicationDirectory::shared();
    // Not a view observation: those wait while their view is hidden, and this one
    // decides whether the card is shown.
    connect(&m_controller, &SidebarPanelController::appFilterEnabledChanged, this, &TerminalAppsCard::refresh);
    auto *rows = new ViewObservation(this, [this] { refreshRows(); });
    rows->signal(&m_controller, &SidebarPanelController::appFilterBundleIDsChanged)
        .signal(&directory, &SettingsApplicationDirectory::loaded);
    // Loading starts after the signal is connected, so its end cannot be missed, and rows built
    // with fallback names and icons are rebuilt once the entries are there.
    directory.load();
    rows->refreshNow();
    refresh();
}

void TerminalAppsCard::refresh()
{
    // Only in terminal-app mode; a picker left open goes with the card.
    setVisible(m_controller.appFilterEnabled());
    if (!m_controller.appFilterEnabled() && m_picker)
        m_picker->close();
}

void TerminalAppsCard::refreshRows()
{
    const QStringList ids = P::sortedIDs(m_controller.appFilterBundleIDs());
    // Taking an item out passes its ownership here, and deleting a layout item does not delete its
    // widget, so both are deleted.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // One look at the desktop per change: it lists every window over several round trips.
    const QList<RunningApplicationWindow> running =
        m_workspace && !ids.isEmpty() ? m_workspace->runningApplicationWindows() : QList<RunningApplicationWindow>();
    for (const QString &id : ids) {
        QWidget *row = makeRow(id, running);
        m_rows->addWidget(row);
        // A widget made under a shown parent stays hidden until shown itself.
        row->show();
    }
    m_shownIDs = ids;
    m_empty->setVisible(ids.isEmpty());
    m_list->setVisible(!ids.isEmpty());
}

// The row belongs to m_list through its parent; refreshRows adds it to the layout and deletes it
// on the next rebuild.
QWidget *TerminalAppsCard::makeRow(const QString &id, const QList<RunningApplicationWindow> &running)
{
    const DesktopApplicationDirectory &directory = SettingsApplicationDirectory::shared().directory();
    auto *row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("TerminalApp_") + id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(8);

    // The running application's icon, else the installed one's, else the symbol.
    QIcon icon;
    // The first window with this id decides; if it yields no icon, the search goes on by id alone
    // instead of trying the application's other windows.
    for (const RunningApplicationWindow &window : running) {
        if (window.application.bundleIdentifier != id)
            continue;
        const DesktopApplicationEntry *entry = directory.find(id, window.windowClass);
        const QString desktopIcon = entry ? entry->icon : QString();
        // The window is asked for its icon only when the desktop entry names none. m_workspace
        // needs no null check here, since running stays empty without a workspace.
        icon = settingsApplicationIcon(desktopIcon,
                                       desktopIcon.isEmpty() ? m_workspace->windowIcon(window.windowID) : std::nullopt);
        break;
    }
    // Reached without an icon when the application is not running or its window gave none.
    if (icon.isNull())
        icon = settingsApplicationIcon(P::appIconName(id, directory), std::nullopt);
    if (icon.isNull()) {
        layout->addWidget(new SettingsSymbolView(QStringLiteral("app.fill"), 14, ThemeColorRole::text3, iconSize, row));
    } else {
        auto *image = new QLabel(row);
        image->setObjectName(QStringLiteral("TerminalAppIcon"));
        image->setPixmap(icon.pixmap(iconSize, iconSize));
        image->setFixedSize(iconSize, iconSize);
        layout->addWidget(image);
    }
    auto *name = new SettingsLabel(P::appName(id, directory), {12, QFont::Normal, ThemeColorRole::text1}, false, row);
    name->setObjectName(QStringLiteral("TerminalAppName"));
    layout->addWidget(name);
    layout->addStretch(1);
    auto *identifier = new SettingsSingleLineText(id, {10, QFont::Normal, ThemeColorRole::text3}, row);
    identifier->setObjectName(QStringLiteral("TerminalAppID"));
    // Eliding in the middle keeps both the start and the last part of a long id readable.
    identifier->setElideMode(Qt::ElideMiddle);
    layout->addWidget(identifier, 0, Qt::AlignVCenter);
    auto *remove = new SidebarSymbolButton(ThemeManager::shared(), QSize(18, 18), 13, row);
    remove->setObjectName(QStringLiteral("RemoveTerminalAppButton"));
    remove->setAccessibleName(QStringLiteral("Remove ") + id);
    remove->setSymbol(QStringLiteral("minus.circle.fill"));
    remove->setColor(ThemeColor{ThemeColorRole::red, 1});
    // The id is captured by value because the button outlives the reference passed to this call.
    // The set is read again at the click, so changes made since the row was built are kept.
    connect(remove, &QAbstractButton::clicked, this, [this, id] {
        QSet<QString> ids = m_controller.appFilterBundleIDs();
        ids.remove(id);
        m_controller.setAppFilterBundleIDs(ids);
    });
    layout->addWidget(remove);
    return row;
}

void TerminalAppsCard::openPicker()
{
    // The picker gets the set as it is now, while the callback reads it afresh, so several picks
    // add up instead of replacing each other.
    m_picker = new RunningAppPickerView(m_controller.appFilterBundleIDs(), m_workspace, [this](const QString &id) {
        QSet<QString> ids = m_controller.appFilterBundleIDs();
        ids.insert(id);
        m_controller.setAppFilterBundleIDs(ids);
    }, this);
    // Clears the flag when the picker is dismissed, so the model does not go on reporting an open
    // picker.
    connect(m_picker, &RunningAppPickerView::dismissed, this, [this] { m_model.setShowingAppPicker(false); });
    // Anchored to the second button, as the first only opens it.
    m_picker->popUp(m_addPresets);
}

} // namespace qm
