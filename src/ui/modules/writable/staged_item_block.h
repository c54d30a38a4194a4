#pragma once

// StagedItemBlock: one staged item: a header with the kind's badge ("SQL"), the title
// on one line, "Copy" and "Delete", over the staged text (at most six lines) on the
// rounded field surface. The block only reports clicks.

#include "models/command_staging_models.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CardTextButton;
class ModuleMetadataBadge;
class SingleLineLabel;
class ThemeManager;
class WrappedTextList;

class StagedItemBlock : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentLineLimit = 6;

    explicit StagedItemBlock(const ThemeManager &manager, QWidget *parent = nullptr);

    void setItem(const CommandStagingItem &item);
    const CommandStagingItem &item() const { return m_item; }

    ModuleMetadataBadge *badge() const { return m_badge; }
    SingleLineLabel *titleLabel() const { return m_title; }
    WrappedTextList *contentText() const { return m_content; }
    CardTextButton *copyButton() const { return m_copy; }
    CardTextButton *deleteButton() const { return m_delete; }

signals:
    void copyClicked(const QString &content);
    void deleteClicked(const QUuid &id);

private:
    const ThemeManager &m_manager;
    CommandStagingItem m_item;
    QHBoxLayout *m_header;
    ModuleMetadataBadge *m_badge = nullptr;
    SingleLineLabel *m_title;
    WrappedTextList *m_content;
    CardTextButton *m_copy;
    CardTextButton *m_delete;
};

} // namespace qm
