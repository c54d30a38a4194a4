#pragma once

// The General page's "Panel Behavior" card: mode, what the panel does while no listed
// terminal application is in front, docked or free floating, the edge, the opposite
// side, the width (or the bottom panel's height) and the monitor, then the
// accessibility block. Every control reads the panel controller (and the store's panel
// sizes) and writes back only through them; they persist and act at once. The rows
// that do not apply to the current state are left out.

#include "ui/settings/panel_behavior_presentation.h"
#include "ui/settings/settings_section_card.h"

QT_BEGIN_NAMESPACE
class QComboBox;
class QSlider;
QT_END_NAMESPACE

namespace qm {

struct SettingsPageContext;
class SettingsActionButton;
class SettingsLabel;
class SettingsSegmentedPicker;
class SettingsToggleRow;
class SidebarPanelController;
class SidebarStore;

class PanelBehaviorCard : public SettingsSectionCard {
    Q_OBJECT
public:
    PanelBehaviorCard(const SettingsPageContext &context, SidebarPanelController &controller,
                      QWidget *parent = nullptr);

    // The state the rows are chosen from, as the controller and the screens stand.
    PanelBehaviorState state() const;

    SettingsSegmentedPicker *modePicker() const { return m_mode; }
    QWidget *whenInactiveGroup() const { return m_whenInactiveGroup; }
    SettingsSegmentedPicker *inactiveBehaviorPicker() const { return m_inactiveBehavior; }
    SettingsSegmentedPicker *placementPicker() const { return m_placement; }
    QWidget *floatingGroup() const { return m_floatingGroup; }
    SettingsLabel *floatingHelperText() const { return m_floatingHelper; }
    SettingsActionButton *resetFloatingButton() const { return m_resetFloating; }
    QWidget *edgeGroup() const { return m_edgeGroup; }
    SettingsSegmentedPicker *edgePicker() const { return m_edge; }
    SettingsToggleRow *oppositeSideRow() const { return m_oppositeSide; }
    SettingsLabel *sizeTitle() const { return m_sizeTitle; }
    SettingsLabel *sizeValue() const { return m_sizeValue; }
    QSlider *sizeSlider() const { return m_sizeSlider; }
    QWidget *monitorGroup() const { return m_monitorGroup; }
    QComboBox *monitorPicker() const { return m_monitor; }

    // The slider's writes: the width clamped, the store's width for the edge, then the
    // controller's (the bottom panel's height on the bottom edge); or the height.
    static void writeSidebarWidth(SidebarPanelController &controller, double width);
    static void writeBottomPanelHeight(SidebarPanelController &controller, double height);

private:
    void buildSizeGroup();
    void buildMonitorGroup();
    void refresh();
    void refreshSize(const PanelBehaviorRows &rows);
    void refreshMonitor(const PanelBehaviorRows &rows);

    SidebarPanelController &m_controller;
    SidebarStore &m_store;
    SettingsSegmentedPicker *m_mode;
    QWidget *m_whenInactiveGroup;
    SettingsSegmentedPicker *m_inactiveBehavior;
    SettingsSegmentedPicker *m_placement;
    QWidget *m_floatingGroup;
    SettingsLabel *m_floatingHelper;
    SettingsActionButton *m_resetFloating;
    QWidget *m_edgeGroup;
    SettingsSegmentedPicker *m_edge;
    SettingsToggleRow *m_oppositeSide;
    SettingsLabel *m_sizeTitle = nullptr;
    SettingsLabel *m_sizeValue = nullptr;
    QSlider *m_sizeSlider = nullptr;
    bool m_sliderEditsWidth = true;
    QWidget *m_monitorGroup = nullptr;
    QComboBox *m_monitor = nullptr;
};

} // namespace qm
