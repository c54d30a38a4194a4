/*
 * Shows the staged items under a form whose drafts live in SidebarRootState, not in the widgets. A
 * user's edit goes from the widget to its draft field, the observation answers with refresh(), and
 * refresh() writes the draft back only where the widget differs. add() reads those drafts, hands
 * them to the staging store and resets them, which empties the form by the same path. The blocks
 * form a pool that grows on demand, and m_shown says how many of them are in use.
 */
#include "ui/modules/writable/command_staging_body.h"

#include "platform/gui/desktop_actions.h"
#include "store/sidebar_store.h"
#include "ui/kit/input_field_frame.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/card_text_button.h"
#include "ui/modules/card_text_input.h"
#include "ui/modules/writable/edit_refusal_line.h"
#include "ui/modules/writable/staged_item_block.h"
#include "ui/modules/writable/writable_list_models.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"
#include "writable/command_staging_store.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace qm {

CommandStagingBody::CommandStagingBody(SidebarRootState &root, DesktopActions &actions, QWidget *parent)
    : ProjectCardBody(root, QStringLiteral("commandStagingBody"), parent), m_actions(actions)
{
    QVBoxLayout *parts = stack();
    parts->addWidget(makeForm());
    m_empty = makeHint(WritableLists::stagingEmptyText, QStringLiteral("commandStagingEmpty"));
    parts->addWidget(m_empty);

    // The blocks get a layout of their own, so those made later by refresh() still land between
    // the hint and the refusal line.
    m_blocksLayout = new QVBoxLayout;
    m_blocksLayout->setSpacing(8);
    parts->addLayout(m_blocksLayout);

    m_refusal = new EditRefusalLine(root, content());
    parts->addWidget(m_refusal);
    connect(&root.store().commandStaging(), &CommandStagingStore::editRefused, m_refusal,
            &EditRefusalLine::showRefusal);

    // The project's path fields are observed as well as the items, because refresh() does nothing
    // without a project and has to run again when one appears.
    SidebarStoreFields fields = SidebarRootState::projectPathFields();
    fields.insert(SidebarStoreField::CommandStagingItems);
    m_observation = new ViewObservation(this, [this] { refresh(); });
    m_observation->store(root.store(), fields)
        .fields(&root, &SidebarRootState::changed,
                SidebarRootFields{SidebarRootField::CommandStagingDraftTitle,
                                  SidebarRootField::CommandStagingDraftContent,
                                  SidebarRootField::CommandStagingDraftKind});
    // This comes last because refresh() uses the form, the hint and the blocks' layout, which must
    // all exist by then.
    m_observation->refreshNow();
}

// Creates the input widgets and connects them to the drafts. It sets no draft values itself: the
// first refresh() fills the widgets, so drafts that already exist appear in a new body.
QWidget *CommandStagingBody::makeForm()
{
    const ThemeManager &theme = m_root.theme();
    auto *form = new QWidget(content());
    form->setObjectName(QStringLiteral("commandStagingForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *kindLabel = new QLabel(QStringLiteral("Kind"), form);
    kindLabel->setObjectName(QStringLiteral("commandStagingKindLabel"));
    setSidebarFont(kindLabel, SidebarFontStyle::display(10, QFont::Medium), theme);
    setSidebarTextColor(kindLabel, ThemeColor{ThemeColorRole::text2, 1}, theme);
    row->addWidget(kindLabel);
    m_kind = new QComboBox(form);
    m_kind->setObjectName(QStringLiteral("commandStagingKind"));
    m_kind->setAccessibleName(QStringLiteral("Kind"));
    // Strong focus takes Tab and clicks but not the wheel, so scrolling over the picker doesn't
    // move the keyboard focus to it.
    m_kind->setFocusPolicy(Qt::StrongFocus);
    // Each entry carries its kind as an int. The handler below turns it back into a kind and
    // refresh() looks it up with findData, so neither depends on the order of the entries.
    for (CommandStagingItemKind kind : allCommandStagingItemKinds())
        m_kind->addItem(title(kind), QVariant::fromValue(int(kind)));
    setSidebarFont(m_kind, SidebarFontStyle::display(10), theme);
    kindLabel->setBuddy(m_kind);
    row->addWidget(m_kind);
    m_title = makeCardTextField(WritableLists::stagingTitlePlaceholder, QStringLiteral("commandStagingTitle"), theme,
                                form);
    // The row takes the field's parent, the widget makeCardTextField put it in. Adding the field
    // itself would pull it out of that parent.
    row->addWidget(m_title->parentWidget(), 1);
    column->addLayout(row);

    m_editor = new QPlainTextEdit;
    m_editor->setObjectName(QStringLiteral("commandStagingContent"));
    m_editor->setAccessibleName(QStringLiteral("Content"));
    m_editor->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next control instead of typing a tab character, so keyboard users can
    // leave the editor.
    m_editor->setTabChangesFocus(true);
    m_editor->document()->setDocumentMargin(0);
    m_editor->viewport()->setAutoFillBackground(false);
    setSidebarFont(m_editor, SidebarFontStyle::mono(11), theme);
    applyCardTextInputColors(m_editor, theme);
    auto *editorSurface = new InputFieldFrame(m_editor, QMargins(6, 6, 6, 6), theme, form);
    // The editor scrolls inside its surface rather than growing the card.
    editorSurface->setFixedHeight(editorMinimumHeight);
    column->addWidget(editorSurface);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_add = new CardTextButton(QStringLiteral("Add Item"), QStringLiteral("commandStagingAdd"), theme, form);
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // activated comes only from a user's choice. The setCurrentIndex in refresh() doesn't emit it,
    // so a refresh never writes the kind back.
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        const auto kind = CommandStagingItemKind(m_kind->itemData(index).toInt());
        m_root.set<SidebarRootField::CommandStagingDraftKind>(kind);
    });
    // textEdited likewise stays silent when refresh() calls setText.
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_root.set<SidebarRootField::CommandStagingDraftTitle>(text); });
    // textChanged also fires for the setPlainText in refresh(). The handler then stores the text
    // that was just taken from the draft, and the comparison in refresh() keeps the two from
    // chasing each other.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        m_root.set<SidebarRootField::CommandStagingDraftContent>(m_editor->toPlainText());
    });
    connect(m_add, &QPushButton::clicked, this, &CommandStagingBody::add);
    return form;
}

// Leaves out the pooled blocks that are hidden: after a list shrinks from five items to two,
// m_blocks still holds five and this returns the first two.
QList<StagedItemBlock *> CommandStagingBody::blocks() const
{
    return m_blocks.mid(0, m_shown);
}

void CommandStagingBody::add()
{
    const SidebarRootValues &values = m_root.values();
    // The same test sets the button's enabled state; repeating it here means add() doesn't rely on
    // a refresh having run. Only the content is tested, so an item may be added without a title.
    if (!WritableLists::canAdd(values.commandStagingDraftContent))
        return;
    // The store gets the drafts before they are reset below; the other way round it could be
    // handed the emptied texts.
    m_root.store().commandStaging().addCommandStagingItem(values.commandStagingDraftTitle,
                                                         values.commandStagingDraftContent,
                                                         values.commandStagingDraftKind);
    // The drafts are emptied whatever the store did with them.
    m_root.set<SidebarRootField::CommandStagingDraftTitle>(QString());
    m_root.set<SidebarRootField::CommandStagingDraftContent>(QString());
    m_root.set<SidebarRootField::CommandStagingDraftKind>(CommandStagingItemKind::command);
}

// Brings the form and the blocks in line with the root state and the store. Without a project it
// returns at once and leaves the widgets, the blocks and m_shown as they were.
void CommandStagingBody::refresh()
{
    if (!showsProject())
        return;
    const SidebarStore &store = m_root.store();

    const SidebarRootValues &values = m_root.values();
    // findData gives -1 for a kind the picker doesn't list, and that index clears the selection.
    const int kindIndex = m_kind->findData(int(values.commandStagingDraftKind));
    if (m_kind->currentIndex() != kindIndex)
        m_kind->setCurrentIndex(kindIndex);
    // While the user types, the field already equals its draft and is left alone. An unconditional
    // setText would send the cursor to the end at each keystroke.
    if (m_title->text() != values.commandStagingDraftTitle)
        m_title->setText(values.commandStagingDraftTitle);
    // The comparison matters more here: setPlainText also drops the undo history and puts the
    // cursor back at the start.
    if (m_editor->toPlainText() != values.commandStagingDraftContent)
        m_editor->setPlainText(values.commandStagingDraftContent);
    m_add->setEnabled(WritableLists::canAdd(values.commandStagingDraftContent));

    const QList<CommandStagingItem> &items = store.commandStagingItems();
    m_empty->setVisible(items.isEmpty());
    // With a limit of eight, eleven items give 8 and three give 3; an empty list gives 0 and hides
    // every block below.
    m_shown = std::min(items.size(), WritableLists::shownStagedItems);
    // The pool only grows, and only up to the limit. Signals are connected once, at creation;
    // since they carry the text or id, a block can be reused for another item.
    while (m_blocks.size() < m_shown) {
        auto *block = new StagedItemBlock(m_root.theme(), content());
        connect(block, &StagedItemBlock::copyClicked, this, [this](const QString &text) { m_actions.copyText(text); });
        connect(block, &StagedItemBlock::deleteClicked, this,
                [this](const QUuid &id) { m_root.store().commandStaging().deleteCommandStagingItem(id); });
        m_blocksLayout->addWidget(block);
        m_blocks.append(block);
    }
    // Runs over the whole pool, not just the part in use, so that surplus blocks get hidden. With
    // five blocks and two items, 0 and 1 are updated and 2 to 4 hidden.
    for (qsizetype index = 0; index < m_blocks.size(); ++index) {
        StagedItemBlock *block = m_blocks[index];
        if (index < m_shown) {
            block->setItem(items[index]);
            block->show();
        } else {
            block->hide();
        }
    }
}

} // namespace qm
