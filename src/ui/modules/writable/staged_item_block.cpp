/*
 * Builds one staged item's row once in the constructor and refills it through setItem, so the same
 * block can show one item after another. Only the badge is replaced on a refill; the labels, text
 * list and buttons stay and take new texts. setItem also stores a copy of the item, and the click
 * handlers read that copy, which ties each reported content or id to the item last set. Until the
 * first setItem there is no badge and the stored item is a default one.
 */
#include "ui/modules/writable/staged_item_block.h"

#include "ui/kit/input_field_frame.h"
#include "ui/kit/module_metadata_badge.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/wrapped_text_list.h"
#include "ui/modules/card_text_button.h"
#include "ui/modules/card_text_input.h"
#include "ui/modules/writable/writable_list_models.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

StagedItemBlock::StagedItemBlock(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_title(new SingleLineLabel(this)),
      m_content(new WrappedTextList({SidebarFontStyle::mono(9), ThemeColor{ThemeColorRole::text2, 1}, 0, std::nullopt,
                                     contentLineLimit},
                                    manager)),
      m_copy(new CardTextButton(QStringLiteral("Copy"), QStringLiteral("stagedItemCopy"), manager, this)),
      m_delete(new CardTextButton(QStringLiteral("Delete"), QStringLiteral("stagedItemDelete"), manager, this))
{
    setObjectName(QStringLiteral("stagedItemBlock"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // Kept as a member because setItem later inserts the badge in front of the title.
    m_header = new QHBoxLayout;
    m_header->setSpacing(6);
    m_title->setObjectName(QStringLiteral("stagedItemTitle"));
    applySidebarSingleLine(m_title, 1);
    setSidebarFont(m_title, SidebarFontStyle::display(11, QFont::DemiBold), manager);
    setSidebarTextColor(m_title, ThemeColor{ThemeColorRole::text1, 1}, manager);
    m_header->addWidget(m_title, 1);
    m_header->addWidget(m_copy, 0, Qt::AlignVCenter);
    m_header->addWidget(m_delete, 0, Qt::AlignVCenter);
    layout->addLayout(m_header);

    m_content->setObjectName(QStringLiteral("stagedItemContent"));
    layout->addWidget(new InputFieldFrame(m_content, QMargins(6, 6, 6, 6), manager, this));

    // Both lambdas read m_item when the click comes, not when they are connected, so they need no
    // reconnecting after setItem.
    connect(m_copy, &QPushButton::clicked, this, [this] { emit copyClicked(m_item.content); });
    connect(m_delete, &QPushButton::clicked, this, [this] { emit deleteClicked(m_item.id); });
}

void StagedItemBlock::setItem(const CommandStagingItem &item)
{
    const QString badge = WritableLists::stagedItemBadge(item.kind);
    // The badge gets its text at construction, so another text means a new widget; items with the
    // same badge text keep the existing one.
    if (!m_badge || m_badge->title() != badge) {
        // Deleting a widget also takes it out of its layout, so the new badge lands at index 0
        // again, before the title. On the first call the pointer is null and the delete does
        // nothing.
        delete m_badge;
        m_badge = new ModuleMetadataBadge(badge, ThemeColor{ThemeColorRole::text2, 1}, m_manager, this);
        m_badge->setObjectName(QStringLiteral("stagedItemBadge"));
        m_header->insertWidget(0, m_badge, 0, Qt::AlignVCenter);
    }
    m_item = item;
    m_title->setText(item.title);
    m_content->setItems({item.content});
    m_copy->setAccessibleName(QStringLiteral("Copy ") + item.title);
    m_delete->setAccessibleName(QStringLiteral("Delete ") + item.title);
}

} // namespace qm
