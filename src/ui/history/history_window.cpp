/*
 * Builds the History window around its root view and keeps its place on screen from one run to the
 * next. The constructor hands the window's own file dialog to the model as the fallback save
 * panel, makes the view, then builds the toolbar, whose buttons act on that view and its model.
 * Moves and resizes of the visible window restart one timer, and the geometry goes to the user
 * defaults when the timer runs out or the window hides. Restoring is the caller's part: it asks
 * `savedFrame()` and sets the geometry itself.
 */
#include "ui/history/history_window.h"

#include "ui/history/history_export_menu.h"
#include "ui/history/history_window_view.h"
#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace qm {

namespace {

HistoryWindowModel::Dependencies withSavePanel(HistoryWindowModel::Dependencies dependencies, SavePanel *panel)
{
    if (!dependencies.savePanel)
        dependencies.savePanel = panel;
    return dependencies;
}

} // namespace

// `m_fileDialog` is declared before `m_view`, so the dialog is already constructed when its
// address goes into the model's dependencies. Keep that order.
HistoryWindow::HistoryWindow(HistoryWindowModel::Dependencies dependencies, const ThemeManager &theme,
                             UserDefaults defaults, QWidget *parent)
    : QMainWindow(parent), m_fileDialog(this), m_defaults(std::move(defaults)),
      m_view(new HistoryWindowView(withSavePanel(std::move(dependencies), &m_fileDialog), theme, this))
{
    setObjectName(autosaveName);
    setWindowTitle(QStringLiteral("History"));
    setAccessibleName(QStringLiteral("History"));
    // The controller owns the window through a `unique_ptr`, so Qt must not delete it when it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // QMainWindow would otherwise offer a context menu of its toolbars.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setCentralWidget(m_view);
    buildToolbar(theme);
    setMinimumSize(minimumContentSize);
    // Each move or resize starts the 300 ms again, so a continuous drag is written once, after it
    // ends.
    m_saveFrame.setSingleShot(true);
    m_saveFrame.setInterval(300);
    connect(&m_saveFrame, &QTimer::timeout, this, &HistoryWindow::saveFrame);
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::buildToolbar(const ThemeManager &theme)
{
    auto *toolbar = m_toolbar = new QToolBar(QStringLiteral("History"), this);
    toolbar->setObjectName(QStringLiteral("HistoryToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // The expanding spacer pushes the two buttons to the trailing edge.
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);

    m_exportMenu = new HistoryExportMenu(m_view->model(), this);
    m_exportButton = new QToolButton(toolbar);
    m_exportButton->setObjectName(QStringLiteral("HistoryExportButton"));
    m_exportButton->setText(QStringLiteral("Export"));
    m_exportButton->setAccessibleName(QStringLiteral("Export"));
    m_exportButton->setToolTip(QStringLiteral("Export"));
    m_exportButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_exportButton->setPopupMode(QToolButton::InstantPopup);
    m_exportButton->setFocusPolicy(Qt::NoFocus);
    m_exportButton->setMenu(m_exportMenu);
    toolbar->addWidget(m_exportButton);

    m_refreshButton = new QToolButton(toolbar);
    m_refreshButton->setObjectName(QStringLiteral("HistoryRefreshButton"));
    m_refreshButton->setText(QStringLiteral("Refresh"));
    m_refreshButton->setAccessibleName(QStringLiteral("Refresh"));
    m_refreshButton->setToolTip(QStringLiteral("Refresh"));
    m_refreshButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_refreshButton->setFocusPolicy(Qt::NoFocus);
    // The toolbar belongs to the window chrome, whose colours are fixed at creation.
    m_refreshButton->setIcon(SymbolIcon::icon(QStringLiteral("arrow.clockwise"), theme.current().text2));
    toolbar->addWidget(m_refreshButton);
    connect(m_refreshButton, &QToolButton::clicked, m_view, &HistoryWindowView::reload);

    addToolBar(Qt::TopToolBarArea, toolbar);
}

// An absent entry, or one that holds no rectangle, converts to a null QRect, which is not valid,
// so one test covers both cases.
std::optional<QRect> HistoryWindow::savedFrame() const
{
    const QRect frame = m_defaults.value(autosaveName).toRect();
    if (!frame.isValid())
        return std::nullopt;
    return frame;
}

void HistoryWindow::saveFrame() const
{
    // The geometry of these states is not stored, which keeps the last ordinary frame for the next
    // run.
    if (isMinimized() || isMaximized() || isFullScreen())
        return;
    m_defaults.setValue(autosaveName, geometry());
}

void HistoryWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // Geometry set before the first show, such as the controller's placement, starts no save.
    if (isVisible())
        m_saveFrame.start();
}

void HistoryWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible())
        m_saveFrame.start();
}

void HistoryWindow::hideEvent(QHideEvent *event)
{
    // Writes a pending frame at once, so closing within 300 ms of a drag does not put the save
    // off. With no timer running there is nothing new to write.
    if (m_saveFrame.isActive()) {
        m_saveFrame.stop();
        saveFrame();
    }
    QMainWindow::hideEvent(event);
}

} // namespace qm
