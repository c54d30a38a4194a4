#pragma once

// The Next Actions card's body: without a project only "No active project context.";
// otherwise the add field with "Add", then the hint for an empty list or the newest
// ten items as rows. The draft is the panel's (it stays when the project changes); the
// rows are kept and updated in place. Edits go to the store's checklist; a refused one
// (demo mode) shows why.

#include "ui/modules/project_card_body.h"

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CardTextButton;
class EditRefusalLine;
class NextActionRow;
class SidebarRootState;
class ViewObservation;

class NextActionsBody : public ProjectCardBody {
    Q_OBJECT
public:
    explicit NextActionsBody(SidebarRootState &root, QWidget *parent = nullptr);

    QLineEdit *draftField() const { return m_draft; }
    CardTextButton *addButton() const { return m_add; }
    QLabel *emptyLabel() const { return m_empty; }
    // The rows shown, newest first.
    QList<NextActionRow *> rows() const;
    EditRefusalLine *refusalLine() const { return m_refusal; }
    ViewObservation *observation() const { return m_observation; }

private:
    void refresh();
    void add();

    QLineEdit *m_draft;
    CardTextButton *m_add;
    QLabel *m_empty;
    QVBoxLayout *m_rowsLayout;
    QList<NextActionRow *> m_rows;
    qsizetype m_shown = 0;
    EditRefusalLine *m_refusal;
    ViewObservation *m_observation;
};

} // namespace qm
