#pragma once

// The Sessions card: where the user is in tmux and what runs in every pane. The
// header's subtitle counts the live panes (kept current also while the card is
// collapsed); the body, in a resizable scrolling box, shows the focused pane, the
// focused project's Claude, Codex and OpenCode sessions, the pinned pane with "Follow
// Focus", and the list of panes.

#include "base/date.h"
#include "ui/modules/sessions/sessions_model.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <QtWidgets/QWidget>
#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
QT_END_NAMESPACE

namespace qm {

class ResizableSidebarModuleContent;
class SessionPaneRowPainter;
class SidebarRowListView;
class SidebarHairline;
class SidebarRootState;
class SingleLineLabel;
class ViewObservation;

// What the card derives its model from: the store's tmux, summary and agent fields.
SessionsInputs sessionsInputs(const SidebarRootState &root);

class SessionsBody : public QWidget {
    Q_OBJECT
public:
    SessionsBody(SidebarRootState &root, const QString &heightKey, std::function<Date()> now,
                 QWidget *parent = nullptr);

    const SessionsModel &model() const { return m_model; }
    QWidget *focusedBlock() const { return m_focused; }
    QLabel *noPaneLabel() const { return m_noPane; }
    SingleLineLabel *focusedPathLabel() const { return m_focusedPath; }
    QList<SingleLineLabel *> agentValues() const { return m_agentValues; }
    QWidget *pinRow() const { return m_pinRow; }
    QPushButton *followFocusButton() const { return m_followFocus; }
    SidebarRowListView *paneList() const { return m_panes; }
    const SessionPaneRowPainter &panePainter() const { return *m_painter; }
    ResizableSidebarModuleContent *box() const { return m_box; }
    ViewObservation *observation() const { return m_observation; }

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    void refreshFocused();
    void refreshMetrics();

    SidebarRootState &m_root;
    const QString m_heightKey;
    std::function<Date()> m_now;
    SessionsModel m_model;

    QWidget *m_focused;
    QWidget *m_focusedIcon;
    SingleLineLabel *m_focusedLabel;
    SingleLineLabel *m_focusedPane;
    SingleLineLabel *m_focusedPath;
    QLabel *m_noPane;
    QList<SingleLineLabel *> m_agentLabels;
    QList<SingleLineLabel *> m_agentValues;
    QWidget *m_pinRow;
    SingleLineLabel *m_pinText;
    QPushButton *m_followFocus;
    SidebarHairline *m_listRule;
    SessionPaneRowPainter *m_painter;
    SidebarRowListView *m_panes;
    ResizableSidebarModuleContent *m_box;
    ViewObservation *m_observation;
};

class SessionsModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    // `now`: the clock when empty.
    explicit SessionsModuleView(const SidebarModuleContext &context, std::function<Date()> now = {});

    QWidget *buildBody() override;

private:
    std::function<Date()> m_now;
};

} // namespace qm
