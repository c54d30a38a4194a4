/*
 * Builds the "Panel Behavior" controls once, in the constructor, and from then on only refreshes
 * them. A user's choice goes straight to the panel controller; the change signals of the
 * controller, the store's size fields and the screens lead back to refresh(). That takes one
 * snapshot with state(), lets the presentation code decide which rows apply, and then updates
 * visibility and values. The size slider is shared by two dimensions, so a flag set on refresh
 * decides where its next value goes. Both build helpers must run before the first refresh, which
 * uses their widgets.
 */
#include "ui/settings/panel_behavior_card.h"

#include "platform/screen_provider.h"
#include "store/sidebar_store.h"
#include "ui/kit/view_observation.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/settings/accessibility_status_group.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_segmented_picker.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_toggle_row.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace qm {

namespace {

namespace P = PanelBehaviorPresentation;

// The wide gap separates one field from the next; the narrow one ties a label to its own control.
constexpr int itemSpacing = 16;
constexpr int fieldSpacing = 6;

// A field: its label above its control, 6 px apart.
QWidget *fieldGroup(const QString &objectName, const QString &label, QWidget *control, QWidget *parent)
{
    auto *group = new QWidget(parent);
    group->setObjectName(objectName);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fieldSpacing);
    layout->addWidget(settingsFieldLabel(label, group));
    // The pickers are created without a parent. Adding them to this layout makes them children of
    // the group, which then owns and deletes them.
    layout->addWidget(control);
    return group;
}

// Turns an edge into the index of its segment in the edge picker, whose order is Left, Right. The
// bottom edge has no segment and gives no index, so the picker is not told to show a side the
// panel is not on.
std::optional<int> edgeSegment(SidebarEdge edge)
{
    switch (edge) {
    case SidebarEdge::left:
        return 0;
    case SidebarEdge::right:
        return 1;
    case SidebarEdge::bottom:
        return std::nullopt; // not offered here
    }
    // Reached only by a value outside the three enumerators. With no default in the switch, a
    // compiler can still warn when a new edge is not handled.
    return std::nullopt;
}

} // namespace

PanelBehaviorCard::PanelBehaviorCard(const SettingsPageContext &context, SidebarPanelController &controller,
                                     QWidget *parent)
    : SettingsSectionCard(QStringLiteral("Panel Behavior"), std::nullopt, parent),
      m_controller(controller), m_store(context.store)
{
    setObjectName(QStringLiteral("panelBehaviorCard"));
    contentLayout()->setSpacing(itemSpacing);

    // The index is the position in this list of titles: 0 is Terminal Apps, 1 is Global. refresh()
    // maps the mode back with the same numbers, so reordering the titles means changing both
    // places. The other pickers below follow the same pattern.
    m_mode = new SettingsSegmentedPicker(QStringLiteral("Mode"), {QStringLiteral("Terminal Apps"), QStringLiteral("Global")},
                                         [this](int index) {
                                             m_controller.setPanelMode(index == 0 ? SidebarPanelMode::terminalApp
                                                                                  : SidebarPanelMode::global);
                                         });
    m_mode->setObjectName(QStringLiteral("panelModePicker"));
    addContent(fieldGroup(QStringLiteral("modeGroup"), QStringLiteral("Mode"), m_mode, this));

    m_inactiveBehavior = new SettingsSegmentedPicker(
        QStringLiteral("When inactive"), {QStringLiteral("Tuck"), QStringLiteral("Hide")}, [this](int index) {
            m_controller.setTerminalAppInactiveBehavior(index == 0 ? SidebarTerminalAppInactiveBehavior::tuck
                                                                   : SidebarTerminalAppInactiveBehavior::hide);
        });
    m_inactiveBehavior->setObjectName(QStringLiteral("terminalAppInactiveBehaviorPicker"));
    // Kept as a member so that refresh() can hide the label and the picker together; hiding the
    // picker alone would leave its label behind.
    m_whenInactiveGroup =
        fieldGroup(QStringLiteral("whenInactiveGroup"), QStringLiteral("When inactive"), m_inactiveBehavior, this);
    addContent(m_whenInactiveGroup);

    m_placement = new SettingsSegmentedPicker(
        QStringLiteral("Window"), {QStringLiteral("Edge Anchored"), QStringLiteral("Free Floating")}, [this](int index) {
            m_controller.setWindowPlacement(index == 0 ? SidebarWindowPlacement::edgeAnchored
                                                       : SidebarWindowPlacement::freeFloating);
        });
    m_placement->setObjectName(QStringLiteral("windowPlacementPicker"));
    addContent(fieldGroup(QStringLiteral("windowGroup"), QStringLiteral("Window"), m_placement, this));

    // Holds the helper text and the reset button, which appear and vanish as one. The text starts
    // empty because refresh() chooses the wording from the mode and the inactive behavior.
    m_floatingGroup = new QWidget(this);
    m_floatingGroup->setObjectName(QStringLiteral("floatingGroup"));
    auto *floating = new QVBoxLayout(m_floatingGroup);
    floating->setContentsMargins(0, 0, 0, 0);
    floating->setSpacing(8);
    m_floatingHelper = settingsHelperText(QString(), m_floatingGroup);
    m_floatingHelper->setObjectName(QStringLiteral("floatingHelperText"));
    floating->addWidget(m_floatingHelper);
    m_resetFloating = new SettingsActionButton(QStringLiteral("Reset Floating Position"),
                                               QStringLiteral("ResetFloatingPositionButton"), false, m_floatingGroup);
    floating->addWidget(m_resetFloating, 0, Qt::AlignLeft);
    // Clears the saved frame, places the panel at the default one, saves, and works
    // out the push proposal for the new place.
    connect(m_resetFloating, &QPushButton::clicked, this, [this] { m_controller.resetFloatingFrame(); });
    addContent(m_floatingGroup);

    m_edge = new SettingsSegmentedPicker(QStringLiteral("Placement"), {QStringLiteral("Left"), QStringLiteral("Right")},
                                         [this](int index) {
                                             // Either segment names a side, so a choice made while
                                             // the panel is on the bottom edge moves it to that
                                             // side; there is no way back to the bottom from this
                                             // picker.
                                             m_controller.setSidebarEdge(index == 0 ? SidebarEdge::left
                                                                                    : SidebarEdge::right);
                                         });
    m_edge->setObjectName(QStringLiteral("sidebarEdgePicker"));
    m_edgeGroup = fieldGroup(QStringLiteral("placementGroup"), QStringLiteral("Placement"), m_edge, this);
    addContent(m_edgeGroup);

    m_oppositeSide = settingsToggleRow(QStringLiteral("Show opposite side too"), controller.showsBothEdges(),
                                       [this](bool on) { m_controller.setShowsBothEdges(on); }, this);
    m_oppositeSide->setObjectName(QStringLiteral("showsBothEdgesRow"));
    addContent(m_oppositeSide);

    // These two fill the size and monitor members, which are null until then. They have to come
    // before the refresh at the end of the constructor, which uses them without a check.
    buildSizeGroup();
    buildMonitorGroup();

    auto *accessibility = new AccessibilityStatusGroup(context, this);
    addContent(accessibility);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    // The widths and the height are watched as well as the controller's signals, so the size row
    // also follows a resize made outside this card. The screens are watched because their number
    // decides whether the monitor row is shown.
    observation->store(m_store, {SidebarStoreField::LeftSidebarWidth, SidebarStoreField::RightSidebarWidth,
                                 SidebarStoreField::BottomSidebarHeight})
        .signal(&m_controller, &SidebarPanelController::appFilterEnabledChanged)
        .signal(&m_controller, &SidebarPanelController::terminalAppInactiveBehaviorChanged)
        .signal(&m_controller, &SidebarPanelController::windowPlacementChanged)
        .signal(&m_controller, &SidebarPanelController::sidebarEdgeChanged)
        .signal(&m_controller, &SidebarPanelController::showsBothEdgesChanged)
        .signal(&m_controller.screens(), &ScreenProvider::screenParametersChanged);
    // Gives the controls their first real values; until a refresh has run, the size title is
    // blank, the slider has no range of its own and the monitor list is empty.
    observation->refreshNow();
}

void PanelBehaviorCard::buildSizeGroup()
{
    auto *group = new QWidget(this);
    group->setObjectName(QStringLiteral("sizeGroup"));
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fieldSpacing);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_sizeTitle = settingsFieldLabel(QString(), group);
    m_sizeTitle->setObjectName(QStringLiteral("sizeTitle"));
    row->addWidget(m_sizeTitle, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_sizeValue = new SettingsLabel(QString(), {11, QFont::Normal, ThemeColorRole::text3}, false, group);
    m_sizeValue->setObjectName(QStringLiteral("sizeValue"));
    row->addWidget(m_sizeValue, 0, Qt::AlignVCenter);
    layout->addLayout(row);
    // No range is set here, since it depends on whether a width or a height is edited;
    // refreshSize() sets it. QSlider holds whole numbers, so a drag moves in steps of at least one
    // pixel.
    m_sizeSlider = new QSlider(Qt::Horizontal, group);
    m_sizeSlider->setObjectName(QStringLiteral("sizeSlider"));
    m_sizeSlider->setSingleStep(1);
    m_sizeSlider->setPageStep(10);
    // Without focus the slider gets no arrow keys, so the steps above matter for the wheel and for
    // clicks in the groove.
    m_sizeSlider->setFocusPolicy(Qt::NoFocus);
    // Every step while dragging resizes the panel at once; nothing is saved by it.
    connect(m_sizeSlider, &QSlider::valueChanged, this, [this](int value) {
        // The flag is read at the moment of the change, not when the connection is made, so the
        // value goes to the dimension the title currently names. With the panel docked at the
        // bottom, 300 is written as a height; on a side it is written as a width.
        if (m_sliderEditsWidth)
            writeSidebarWidth(m_controller, value);
        else
            writeBottomPanelHeight(m_controller, value);
    });
    layout->addWidget(m_sizeSlider);
    addContent(group);
}

void PanelBehaviorCard::buildMonitorGroup()
{
    m_monitorGroup = new QWidget(this);
    m_monitorGroup->setObjectName(QStringLiteral("monitorGroup"));
    auto *layout = new QVBoxLayout(m_monitorGroup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fieldSpacing);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(settingsFieldLabel(QStringLiteral("Monitor"), m_monitorGroup), 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_monitor = new QComboBox(m_monitorGroup);
    m_monitor->setObjectName(QStringLiteral("monitorPicker"));
    m_monitor->setAccessibleName(QStringLiteral("Monitor"));
    m_monitor->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_monitor->setFocusPolicy(Qt::NoFocus);
    // QComboBox emits activated only for a choice made by the user, so refilling the list in
    // refreshMonitor() never writes a preference. The option's id travels as item data, which
    // keeps the write independent of titles and positions.
    connect(m_monitor, &QComboBox::activated, this,
            [this](int index) { m_controller.setMonitorPreference(m_monitor->itemData(index).toString()); });
    row->addWidget(m_monitor, 0, Qt::AlignVCenter);
    layout->addLayout(row);
    layout->addWidget(settingsHelperText(
        QStringLiteral("By default Quillmarsh remembers the last monitor you moved it to. Choose a preferred monitor "
                       "only if you want it pinned there across launches and display changes."),
        m_monitorGroup));
    addContent(m_monitorGroup);
}

PanelBehaviorState PanelBehaviorCard::state() const
{
    PanelBehaviorState state;
    state.terminalAppMode = m_controller.appFilterEnabled();
    state.inactiveBehavior = m_controller.terminalAppInactiveBehavior();
    state.placement = m_controller.windowPlacement();
    state.edge = m_controller.sidebarEdge();
    state.screenCount = int(m_controller.screens().screens().size());
    return state;
}

void PanelBehaviorCard::refresh()
{
    // One snapshot feeds both the choice of rows and the selected segments, so the two cannot
    // disagree within a refresh.
    const PanelBehaviorState now = state();
    const PanelBehaviorRows rows = P::rows(now);
    m_mode->setCurrentIndex(now.terminalAppMode ? 0 : 1);
    m_whenInactiveGroup->setVisible(rows.whenInactive);
    m_inactiveBehavior->setCurrentIndex(now.inactiveBehavior == SidebarTerminalAppInactiveBehavior::tuck ? 0 : 1);
    m_placement->setCurrentIndex(now.placement == SidebarWindowPlacement::edgeAnchored ? 0 : 1);
    // The helper text exists exactly when the panel floats, so its presence also serves as the
    // visibility switch for the group.
    m_floatingGroup->setVisible(rows.floatingHelperText.has_value());
    m_floatingHelper->setText(rows.floatingHelperText.value_or(QString()));
    m_edgeGroup->setVisible(rows.placement);
    m_edge->setCurrentIndex(edgeSegment(now.edge));
    m_oppositeSide->setVisible(rows.oppositeSide);
    m_oppositeSide->setOn(m_controller.showsBothEdges());
    refreshSize(rows);
    refreshMonitor(rows);
}

void PanelBehaviorCard::refreshSize(const PanelBehaviorRows &rows)
{
    // Set before the slider is touched, so that later changes go to the dimension whose title is
    // shown. It is true for a floating panel even when the saved edge is the bottom.
    m_sliderEditsWidth = rows.sizeEditsWidth;
    const double value =
        rows.sizeEditsWidth ? m_store.sidebarWidth(m_controller.sidebarEdge()) : m_controller.bottomPanelHeight();
    const QString title = P::sizeTitle(rows.sizeEditsWidth);
    m_sizeTitle->setText(title);
    m_sizeSlider->setAccessibleName(title);
    // Shows the size that is stored, not the slider's position, and is updated during a drag too.
    m_sizeValue->setText(P::pixelText(value));
    // A drag keeps its own position: the controller may hold less than asked for.
    if (m_sizeSlider->isSliderDown())
        return;
    // Changing the range can move the value and emit valueChanged, which would write a size nobody
    // chose. Going from a height of 600 to the width range of 240 to 520 would pull the slider to
    // 520 and save that as the width.
    const QSignalBlocker quiet(m_sizeSlider);
    if (rows.sizeEditsWidth)
        m_sizeSlider->setRange(int(P::minimumWidth), int(P::maximumWidth));
    else
        m_sizeSlider->setRange(int(P::minimumHeight), int(P::maximumHeight));
    // Comes after the range, because QSlider limits a value to the range it has at that moment. A
    // size of 399.6 puts the handle at 400; one that is not finite becomes 0, which the slider
    // raises to its minimum of 240.
    m_sizeSlider->setValue(int(std::lround(std::isfinite(value) ? value : 0)));
}

void PanelBehaviorCard::refreshMonitor(const PanelBehaviorRows &rows)
{
    m_monitorGroup->setVisible(rows.monitor);
    // A hidden list is left as it was. It is rebuilt from scratch by any refresh that shows the
    // row, so old entries do not come back.
    if (!rows.monitor)
        return;
    const QList<SidebarMonitorPreferenceOption> options = m_controller.monitorPreferenceOptions();
    // Emptying the list and adding the first item both move the current index; blocked signals
    // keep these passing states from being announced.
    const QSignalBlocker quiet(m_monitor);
    m_monitor->clear();
    for (const SidebarMonitorPreferenceOption &option : options)
        m_monitor->addItem(option.title, option.id);
    // findData gives -1 for an id that is not among the options, which leaves the picker with
    // nothing selected instead of naming the wrong monitor.
    m_monitor->setCurrentIndex(m_monitor->findData(m_controller.selectedMonitorPreferenceID()));
}

void PanelBehaviorCard::writeSidebarWidth(SidebarPanelController &controller, double width)
{
    // Limited once, before both writes, so the store and the controller get the same number: 900
    // becomes 520 for each.
    const double clamped = P::clampedWidth(width);
    const SidebarEdge edge = controller.sidebarEdge();
    controller.store().setSidebarWidth(clamped, edge);
    // The slider gets here when a floating panel still has the bottom as its edge: the row edits a
    // width then, so the value passed on as a height lies between 240 and 520.
    if (edge == SidebarEdge::bottom)
        controller.applyBottomPanelHeight(clamped);
    else
        controller.applySidebarWidth(clamped, edge);
}

void PanelBehaviorCard::writeBottomPanelHeight(SidebarPanelController &controller, double height)
{
    // Uses the height limits, so 900 becomes 720. Unlike the width, the value goes to the
    // controller alone, with no store call here.
    controller.applyBottomPanelHeight(P::clampedHeight(height));
}

} // namespace qm
