#pragma once

// The Agent Brief card: the current project's brief. The header shows the record's
// revision ("12 revs", also while collapsed); the body is AgentBriefBody. A right click
// on the card offers "Clear Brief…" while a project is in focus; it asks first
// ("Clear Agent Brief?") and then clears the brief as the user, at the revision shown.
// The menu and the question are about one project's brief as it stood: they close when
// another project comes into focus or the brief is written meanwhile, and a "Clear"
// that beats them to it clears nothing.
// A write of the brief's file that did not go through says so under the title while the
// card is collapsed ("Not saved: ..."), as the body does while it is open.

#include "ui/sidebar/sidebar_module_view.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMessageBox>
#include <optional>

namespace qm {

class DesktopActions;
class NotSavedLine;
class RowContextMenus;

class AgentBriefModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    // The brief a Clear removes: one project's, at the revision the card showed (none
    // without a record).
    struct ClearTarget {
        QString projectPath;
        std::optional<qint64> revision;
        bool operator==(const ClearTarget &) const = default;
    };

    AgentBriefModuleView(const SidebarModuleContext &context, DesktopActions &actions);

    QWidget *buildBody() override;
    // The card menu's items: "Clear Brief…" with a project, none without.
    QStringList cardMenuTitles() const;
    // The brief the card shows now; none without a project.
    std::optional<ClearTarget> shownClearTarget() const;
    // The confirmation while it shows.
    QMessageBox *clearConfirmation() const { return m_confirmation; }
    // The alert's "Clear": an empty brief at the next revision, or the first record,
    // while `target` is still the brief in focus; otherwise nothing.
    void clearAgentEditableModule(const ClearTarget &target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showOrHideConfirmation();
    void closeOutdatedConfirmation();
    void refreshHeaderNotSaved();

    DesktopActions &m_actions;
    // The card deletes it when another line takes its place.
    QPointer<NotSavedLine> m_headerNotSaved;
    RowContextMenus *m_cardMenus;
    QPointer<QMessageBox> m_confirmation;
    // What the confirmation asks about, while it shows.
    std::optional<ClearTarget> m_confirmationTarget;
};

} // namespace qm
