#pragma once

// The Agent Brief card: the current project's brief. The header shows the record's
// revision ("12 revs", also while collapsed); the body is AgentBriefBody. A right click
// on the card offers "Clear Brief…" while a project is in focus; it asks first
// ("Clear Agent Brief?") and then clears the brief as the user, at the revision shown.
// A write of the brief's file that did not go through says so under the title while the
// card is collapsed ("Not saved: ..."), as the body does while it is open.

#include "ui/sidebar/sidebar_module_view.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMessageBox>

namespace qm {

class DesktopActions;
class NotSavedLine;

class AgentBriefModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    AgentBriefModuleView(const SidebarModuleContext &context, DesktopActions &actions);

    QWidget *buildBody() override;
    // The card menu's items: "Clear Brief…" with a project, none without.
    QStringList cardMenuTitles() const;
    // The confirmation while it shows.
    QMessageBox *clearConfirmation() const { return m_confirmation; }
    // The alert's "Clear": an empty brief at the next revision, or the first record.
    void clearAgentEditableModule();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showOrHideConfirmation();
    void refreshHeaderNotSaved();

    DesktopActions &m_actions;
    // The card deletes it when another line takes its place.
    QPointer<NotSavedLine> m_headerNotSaved;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace qm
