#pragma once

// The Since Last Focus card's body: "No prior focus span recorded for this project
// yet." without a summary; otherwise a resizable body holding the baseline picker (with
// a history), the hero panel or the idle line, and "Recent Focuses" (the newest five
// returns). While the module's text size is edited, the Metrics and Recent Focuses rows
// of their own sizes show too. The open popover is the panel's: the body opens it at
// its cell and closes it when the panel's state says so.

#include "ui/modules/since_last_focus/since_last_focus_model.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CollapsibleSubheading;
class ResizableSidebarModuleContent;
class SidebarRootState;
class SinceLastFocusBaselinePicker;
class SinceLastFocusDisplay;
class SinceLastFocusEntryRow;
class SinceLastFocusHeroPanel;
class SinceLastFocusIdleLine;
class SinceLastFocusPopover;
class ViewObservation;

class SinceLastFocusBody : public QWidget {
    Q_OBJECT
public:
    // A changed file was clicked; `folder` is where its focus was.
    using OpenFile = std::function<void(const FocusGitActivity &file, const std::optional<QString> &folder)>;

    SinceLastFocusBody(SidebarRootState &root, SinceLastFocusDisplay &display, const QString &heightKey,
                       OpenFile openFile, QWidget *parent = nullptr);
    ~SinceLastFocusBody() override;

    QLabel *emptyLabel() const { return m_empty; }
    ResizableSidebarModuleContent *resizable() const { return m_resizable; }
    SinceLastFocusBaselinePicker *picker() const { return m_picker; }
    SinceLastFocusHeroPanel *heroPanel() const { return m_hero; }
    SinceLastFocusIdleLine *idleLine() const { return m_idle; }
    QWidget *metricsFontControls() const { return m_metricsControls; }
    QWidget *recentFocusesBlock() const { return m_recentBlock; }
    // Null without a history.
    CollapsibleSubheading *recentFocuses() const { return m_recentFocuses; }
    // The rows shown while Recent Focuses is open.
    QList<SinceLastFocusEntryRow *> entryRows() const;
    // The open metric popover, if any.
    SinceLastFocusPopover *popover() const;
    ViewObservation *observation() const { return m_observation; }

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    void refreshPicker(const SinceLastFocus::DisplayedSummary &displayed);
    void refreshMetrics(const SinceLastFocusSummary &summary, bool editing);
    void refreshRecentFocuses(bool editing);
    void refreshHeights(bool idle);
    void refreshPopover(const SinceLastFocusSummary &summary);
    void closePopover();

    SidebarRootState &m_root;
    // Null once the panel's state is gone: it is a member of the root view, so it goes
    // before the views it was handed to, and a body torn down with its panel must not
    // report a dismissal to it.
    QPointer<SidebarRootState> m_rootWhileAlive;
    SinceLastFocusDisplay &m_display;
    const QString m_heightKey;
    OpenFile m_openFile;

    QLabel *m_empty;
    QWidget *m_content;
    ResizableSidebarModuleContent *m_resizable;
    SinceLastFocusBaselinePicker *m_picker;
    QWidget *m_metricsArea;
    QWidget *m_metricsControls = nullptr;
    // The Done button among the metrics controls, while the module's own edit mode shows it.
    QPushButton *m_metricsDone = nullptr;
    SinceLastFocusHeroPanel *m_hero;
    SinceLastFocusIdleLine *m_idle;
    QWidget *m_recentBlock;
    QVBoxLayout *m_recentLayout;
    QWidget *m_recentControls = nullptr;
    CollapsibleSubheading *m_recentFocuses = nullptr;
    QList<SinceLastFocusHistoryEntry> m_shownEntries;
    QList<QPointer<SinceLastFocusEntryRow>> m_entryRows;
    QPointer<SinceLastFocusPopover> m_popover;
    ViewObservation *m_observation;
};

} // namespace qm
