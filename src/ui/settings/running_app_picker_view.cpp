/*
 * Shows a popup list of running applications and reports the chosen one's bundle ID through a
 * callback. The entries are worked out once, in the constructor, so a popup is a snapshot: it is
 * built, placed with popUp(), and deletes itself when closed. Choosing a row calls the callback
 * first and then closes; hiding the popup emits dismissed(), whether or not something was chosen.
 */
#include "ui/settings/running_app_picker_view.h"

#include "platform/application_aliases.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/kit/unpainted_button.h"
#include "ui/settings/settings_application_directory.h"
#include "ui/settings/settings_hover_pill.h"
#include "ui/settings/settings_symbol_view.h"
#include "ui/settings/settings_text.h"
#include "ui/theme/theme.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

namespace P = TerminalAppPresentation;

} // namespace

RunningAppPickerView::RunningAppPickerView(const QSet<QString> &selectedBundleIDs, ApplicationWorkspace *workspace,
                                           std::function<void(const QString &)> onAdd, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_onAdd(std::move(onAdd))
{
    setObjectName(QStringLiteral("RunningAppPicker"));
    setAccessibleName(QStringLiteral("Running Apps"));
    // The popup is gone soon after it closes, so an owner must not keep using a plain pointer to
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a workspace the list of windows is empty.
    const QList<RunningApplicationWindow> windows = workspace ? workspace->runningApplicationWindows()
                                                              : QList<RunningApplicationWindow>();
    m_entries = P::runningApps(windows, selectedBundleIDs, quillmarshApplicationID,
                               SettingsApplicationDirectory::shared().directory());
    // The height depends on the number of entries, so they must be known by now. popUp() relies on
    // this fixed size to place the popup before it is shown.
    setFixedSize(P::pickerWidth, P::pickerHeight(m_entries.size()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new SettingsSingleLineText(QStringLiteral("Running Apps"), {12.5, QFont::DemiBold, ThemeColorRole::text1}, this);
    title->setObjectName(QStringLiteral("RunningAppsTitle"));
    title->setContentsMargins(14, 12, 14, 6);
    layout->addWidget(title);

    if (m_entries.isEmpty()) {
        auto *empty = new SettingsLabel(QStringLiteral("No additional apps running"),
                                        {11, QFont::Normal, ThemeColorRole::text3}, false, this);
        empty->setObjectName(QStringLiteral("NoAdditionalAppsText"));
        empty->setContentsMargins(14, 14, 14, 14);
        layout->addWidget(empty);
        layout->addStretch(1);
        // With no entries there is no scroll area at all, only the title and the message.
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("RunningAppsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the rows follow the width of the view; with the horizontal scroll bar off, anything
    // wider would be cut off and out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget(scroll);
    rows->setAutoFillBackground(false);
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(6, 4, 6, 4);
    rowsLayout->setSpacing(1);
    for (const RunningAppEntry &entry : m_entries)
        rowsLayout->addWidget(makeRow(entry, workspace));
    // Takes up spare height, so that a few rows stay at the top instead of spreading out.
    rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    // setWidget gives the content a background of its own; the popup's shows instead.
    rows->setAutoFillBackground(false);
    sidebarScrollViewChrome(scroll, true, true);
    layout->addWidget(scroll, 1);
}

QWidget *RunningAppPickerView::makeRow(const RunningAppEntry &entry, ApplicationWorkspace *workspace)
{
    // The hover pill draws behind the row; all of its rounded rectangle takes clicks.
    auto *row = new UnpaintedButton(this);
    row->setObjectName(QStringLiteral("RunningApp_") + entry.bundleID);
    row->setAccessibleName(entry.name);
    row->setFocusPolicy(Qt::NoFocus);
    new SettingsHoverPill(row, 7);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->setSpacing(8);
    // The window's own icon is asked for only when the entry names no desktop icon and there is a
    // workspace to ask.
    const QIcon icon = settingsApplicationIcon(
        entry.desktopIcon, entry.desktopIcon.isEmpty() && workspace ? workspace->windowIcon(entry.windowID) : std::nullopt);
    if (icon.isNull()) {
        layout->addWidget(new SettingsSymbolView(QStringLiteral("app.fill"), 16, ThemeColorRole::text3, 22, row));
    } else {
        auto *image = new QLabel(row);
        image->setPixmap(icon.pixmap(22, 22));
        image->setFixedSize(22, 22);
        layout->addWidget(image);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new SettingsSingleLineText(entry.name, {12, QFont::Normal, ThemeColorRole::text1}, row);
    texts->addWidget(name);
    auto *id = new SettingsSingleLineText(entry.bundleID, {9, QFont::Normal, ThemeColorRole::text3}, row);
    settingsSingleLineLabel(id, 0.62);
    texts->addWidget(id);
    layout->addLayout(texts, 1);
    // Lets clicks on the icon and the texts reach the row's button. It marks only the children
    // that exist now, so it has to stay after the last one is added.
    for (QWidget *child : row->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The ID is copied into the handler, which runs long after the entry reference of this call
    // has ended.
    connect(row, &QAbstractButton::clicked, this, [this, id = entry.bundleID] {
        // Calling an empty std::function would throw, so a picker without a callback just closes.
        if (m_onAdd)
            m_onAdd(id);
        close();
    });
    return row;
}

void RunningAppPickerView::popUp(QWidget *anchor)
{
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height() + 4)) : QPoint();
    if (QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Flips the popup above the anchor when it would pass the bottom of the screen. With the
        // anchor's top at 1000, its height 20, a popup 200 high and the area ending at 1039, y
        // starts at 1024 and becomes 796.
        if (at.y() + height() > area.bottom() && anchor)
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 4);
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow; a popup wider than the screen starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(at);
    show();
}

// Covers a click outside as well as a choice, since both hide the popup. Deletion on close is
// deferred, so the object still exists while dismissed() is handled.
void RunningAppPickerView::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit dismissed();
}

void RunningAppPickerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each paint, so a repaint after a theme change uses the new colors.
    const ThemeDefinition &theme = ThemeManager::shared().current();
    painter.fillRect(rect(), theme.background);
    painter.setPen(QPen(theme.borderStrong, 1));
    // A 1 px line is centred on its path; moving it in by half a pixel fills whole pixels and
    // keeps the border inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace qm
