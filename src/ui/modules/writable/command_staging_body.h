#pragma once

// The Command Staging card's body: without a project only "No active project
// context."; otherwise the form (kind, title, the text editor and "Add Item"), then the
// hint for an empty list or the newest eight staged items. The drafts are the panel's
// (they stay when the project changes); the blocks are kept and updated in place.
// "Copy" puts exactly the staged text on the clipboard.

#include "ui/modules/project_card_body.h"

QT_BEGIN_NAMESPACE
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CardTextButton;
class DesktopActions;
class EditRefusalLine;
class SidebarRootState;
class StagedItemBlock;
class ViewObservation;

class CommandStagingBody : public ProjectCardBody {
    Q_OBJECT
public:
    static constexpr int editorMinimumHeight = 86;

    CommandStagingBody(SidebarRootState &root, DesktopActions &actions, QWidget *parent = nullptr);

    QComboBox *kindPicker() const { return m_kind; }
    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *contentEditor() const { return m_editor; }
    CardTextButton *addButton() const { return m_add; }
    QLabel *emptyLabel() const { return m_empty; }
    QList<StagedItemBlock *> blocks() const;
    EditRefusalLine *refusalLine() const { return m_refusal; }
    ViewObservation *observation() const { return m_observation; }

private:
    QWidget *makeForm();
    void refresh();
    void add();

    DesktopActions &m_actions;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    CardTextButton *m_add = nullptr;
    QLabel *m_empty;
    QVBoxLayout *m_blocksLayout;
    QList<StagedItemBlock *> m_blocks;
    qsizetype m_shown = 0;
    EditRefusalLine *m_refusal;
    ViewObservation *m_observation;
};

} // namespace qm
