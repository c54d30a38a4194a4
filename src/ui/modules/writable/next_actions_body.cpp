/*
 * Shows the project's checklist as a pool of reused rows under an add field. Typing goes into the
 * draft in SidebarRootState, and add() passes that draft to the checklist store; toggle and delete
 * clicks go to the same store by id. None of these touches the rows directly: the observation sees
 * the changed fields and calls refresh(), which updates the rows in use and hides the rest.
 */
#include "ui/modules/writable/next_actions_body.h"

#include "base/sidebar_display_texts.h"
#include "store/sidebar_store.h"
#include "ui/kit/relative_time_ticker.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/card_text_button.h"
#include "ui/modules/card_text_input.h"
#include "ui/modules/writable/edit_refusal_line.h"
#include "ui/modules/writable/next_action_row.h"
#include "ui/modules/writable/writable_list_models.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "writable/project_checklist_store.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace qm {

NextActionsBody::NextActionsBody(SidebarRootState &root, QWidget *parent)
    : ProjectCardBody(root, QStringLiteral("nextActionsBody"), parent)
{
    const ThemeManager &theme = root.theme();
    QWidget *column = content();
    QVBoxLayout *parts = stack();

    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    m_draft = makeCardTextField(WritableLists::nextActionPlaceholder, QStringLiteral("nextActionDraft"), theme, column);
    // The field's parent, not the field, goes into the row, since makeCardTextField wraps the
    // field in a widget of its own.
    addRow->addWidget(m_draft->parentWidget(), 1);
    m_add = new CardTextButton(QStringLiteral("Add"), QStringLiteral("nextActionAdd"), theme, column);
    addRow->addWidget(m_add, 0, Qt::AlignVCenter);
    parts->addLayout(addRow);

    m_empty = makeHint(WritableLists::nextActionsEmptyText, QStringLiteral("nextActionsEmpty"));
    parts->addWidget(m_empty);

    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(8);
    parts->addLayout(m_rowsLayout);

    m_refusal = new EditRefusalLine(root, column);
    parts->addWidget(m_refusal);
    connect(&root.store().projectChecklist(), &ProjectChecklistStore::editRefused, m_refusal,
            &EditRefusalLine::showRefusal);

    // textEdited reports only the user's typing, so the setText in refresh() doesn't write the
    // draft again.
    connect(m_draft, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_root.set<SidebarRootField::ProjectChecklistDraftTitle>(text); });
    connect(m_add, &QPushButton::clicked, this, &NextActionsBody::add);

    SidebarStoreFields fields = SidebarRootState::projectPathFields();
    fields.insert(SidebarStoreField::ProjectChecklistItems);
    m_observation = new ViewObservation(this, [this] { refresh(); });
    // The ticker is needed because the rows' relative times grow old without any change in the
    // store or the draft.
    m_observation->store(root.store(), fields)
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::ProjectChecklistDraftTitle})
        .ticks(root.relativeTimeTicker());
    // The first refresh() needs the field, the button, the hint and the rows' layout, so it runs
    // after they are all made.
    m_observation->refreshNow();
}

// Hidden rows stay in m_rows for reuse, so only the first m_shown are returned: with ten rows made
// and four items left, that is four.
QList<NextActionRow *> NextActionsBody::rows() const
{
    return m_rows.mid(0, m_shown);
}

void NextActionsBody::add()
{
    // The draft is copied, so its text stays the same whatever the store call does to the root's
    // values.
    const QString draft = m_root.values().projectChecklistDraftTitle;
    if (!WritableLists::canAdd(draft))
        return;
    // The store trims; the draft is emptied whatever it did with the title.
    m_root.store().projectChecklist().addProjectChecklistItem(draft);
    m_root.set<SidebarRootField::ProjectChecklistDraftTitle>(QString());
}

// Also runs on each tick, so it changes widgets in place rather than building them anew. Without a
// project it returns early and m_shown keeps its last value.
void NextActionsBody::refresh()
{
    if (!showsProject())
        return;
    const SidebarStore &store = m_root.store();

    const QString &draft = m_root.values().projectChecklistDraftTitle;
    // During typing the two are equal and the field is left alone; setting the text anyway would
    // move the cursor to the end.
    if (m_draft->text() != draft)
        m_draft->setText(draft);
    m_add->setEnabled(WritableLists::canAdd(draft));

    const QList<ProjectChecklistItem> &items = store.projectChecklistItems();
    m_empty->setVisible(items.isEmpty());
    // With a limit of ten, fourteen items give 10 and four give 4.
    m_shown = std::min(items.size(), WritableLists::shownNextActions);
    // Rows are only added, never removed, and each is connected once. The handlers use the id from
    // the signal rather than an index, so they stay right when a row gets another item.
    while (m_rows.size() < m_shown) {
        auto *row = new NextActionRow(m_root.theme(), content());
        connect(row, &NextActionRow::toggleClicked, this,
                [this](const QUuid &id) { m_root.store().projectChecklist().toggleProjectChecklistItem(id); });
        connect(row, &NextActionRow::deleteClicked, this,
                [this](const QUuid &id) { m_root.store().projectChecklist().deleteProjectChecklistItem(id); });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    // One time is taken for the whole pass, so items changed at the same moment get the same
    // wording.
    const Date now = Date::now();
    // The loop covers the hidden rows too: with ten rows and four items, rows 0 to 3 are set and
    // shown and 4 to 9 hidden.
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        NextActionRow *row = m_rows[index];
        if (index < m_shown) {
            row->setItem(items[index], relativeDateText(items[index].updatedAt, now));
            row->show();
        } else {
            row->hide();
        }
    }
}

} // namespace qm
