/*
 * Draws a parsed brief as a column of titled cards, or as a short empty state when the brief holds
 * nothing. setBrief is the way in: it compares the new brief with the last one and, on a
 * difference, has rebuild delete the whole column and make it anew. The member pointers to the
 * parts are valid only until the next rebuild and are null for parts the present brief does not
 * have.
 */
#include "ui/modules/writable/agent_brief_rendered.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/wrapped_label.h"
#include "ui/kit/wrapped_text_list.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// The parent may be null; the label then belongs to nobody until a layout of a parented widget
// takes it in.
QLabel *wrappingLabel(const QString &text, const SidebarFontStyle &font, ThemeColor color,
                      const ThemeManager &manager, QWidget *parent)
{
    auto *label = new WrappedLabel(text, parent);
    // The brief is free text from a file. Plain text keeps QLabel from detecting markup in it, so
    // "<b>x</b>" shows as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    setSidebarFont(label, font, manager);
    setSidebarTextColor(label, color, manager);
    return label;
}

// A bullet row's text beside a 5-wide dot that sits 5 below the text's top.
WrappedTextList *bulletList(const QStringList &items, ThemeColorRole dot, const ThemeManager &manager)
{
    auto *list = new WrappedTextList({SidebarFontStyle::display(10), ThemeColor{ThemeColorRole::text2, 1}, 4,
                                      WrappedTextList::Marker{5, ThemeColor{dot, 1}, 5, 6}, std::nullopt},
                                     manager);
    list->setItems(items);
    return list;
}

} // namespace

AgentBriefRendered::AgentBriefRendered(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("agentBriefRendered"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
}

void AgentBriefRendered::setBrief(const ParsedAgentEditableModule &brief)
{
    // A fresh m_brief equals an empty brief, so without m_built a first empty brief would look
    // unchanged and the empty state would never be drawn.
    if (m_built && brief == m_brief)
        return;
    m_brief = brief;
    m_built = true;
    rebuild();
}

QLabel *AgentBriefRendered::cardTitle(const QString &text, ThemeColorRole tint)
{
    // Made without a parent: the layout that takes the title in, in summaryCard or in the Blockers
    // title row, gives it one.
    auto *title = new QLabel(text);
    title->setObjectName(QStringLiteral("briefCardTitle"));
    setSidebarFont(title, SidebarFontStyle::display(10, QFont::DemiBold), m_manager);
    setSidebarTextColor(title, ThemeColor{tint, 1}, m_manager);
    return title;
}

// Takes over both widgets: adding them to the column makes them children of the card, so deleting
// the card deletes them too. A null content gives a card with its title alone.
QWidget *AgentBriefRendered::summaryCard(QWidget *title, QWidget *content, const QString &objectName)
{
    auto *card = new QWidget(this);
    card->setObjectName(objectName);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(title);
    if (content)
        column->addWidget(content);
    return card;
}

void AgentBriefRendered::rebuild()
{
    // takeAt only removes the item from the layout, so the widget and the item each need their own
    // delete. Deleting a card also deletes the labels and lists inside it.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointed into the widgets just deleted. They are cleared before any branch because the
    // code below sets only those it builds: when the notes disappear from a brief, m_notes has to
    // stay null.
    m_emptyState = nullptr;
    m_current = nullptr;
    m_next = nullptr;
    m_blockersCount = nullptr;
    m_blockers = nullptr;
    m_notes = nullptr;

    // A text with nothing but headings, lone dashes or a "none" under Blockers also comes here,
    // because the parser keeps none of these.
    if (m_brief.isEmpty()) {
        m_emptyState = new QWidget(this);
        m_emptyState->setObjectName(QStringLiteral("briefEmptyState"));
        auto *column = new QVBoxLayout(m_emptyState);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(wrappingLabel(AgentBrief::emptyTitle, SidebarFontStyle::display(11, QFont::DemiBold),
                                        ThemeColor{ThemeColorRole::text1, 1}, m_manager, m_emptyState));
        column->addWidget(wrappingLabel(AgentBrief::emptyMessage, SidebarFontStyle::display(10),
                                        ThemeColor{ThemeColorRole::text3, 1}, m_manager, m_emptyState));
        m_layout->addWidget(m_emptyState);
        return;
    }

    if (m_brief.currentLine) {
        m_current = wrappingLabel(*m_brief.currentLine, SidebarFontStyle::display(11),
                                  ThemeColor{ThemeColorRole::text1, 1}, m_manager, nullptr);
        m_current->setObjectName(QStringLiteral("briefCurrentLine"));
        m_layout->addWidget(summaryCard(cardTitle(QStringLiteral("Current"), ThemeColorRole::green), m_current,
                                        QStringLiteral("briefCurrent")));
    }
    if (!m_brief.nextItems.isEmpty()) {
        // mid returns what there is when the list is shorter: eight items give the first six rows,
        // two items give two.
        m_next = bulletList(m_brief.nextItems.mid(0, AgentBrief::shownListItems), ThemeColorRole::green, m_manager);
        m_next->setObjectName(QStringLiteral("briefNextItems"));
        m_layout->addWidget(summaryCard(cardTitle(QStringLiteral("Next"), ThemeColorRole::green), m_next,
                                        QStringLiteral("briefNext")));
    }

    // Unlike the other cards, this one is built for every brief that is not empty, so a reader
    // sees "Blockers 0" rather than a missing card.
    auto *blockersTitle = new QWidget;
    auto *titleRow = new QHBoxLayout(blockersTitle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    titleRow->addWidget(cardTitle(QStringLiteral("Blockers"), ThemeColorRole::orange), 0, Qt::AlignVCenter);
    // Counts the full list, not the rows drawn: with eight blockers the label says 8 above six
    // rows.
    m_blockersCount = new QLabel(QString::number(m_brief.blockers.size()), blockersTitle);
    m_blockersCount->setObjectName(QStringLiteral("briefBlockersCount"));
    setSidebarFont(m_blockersCount, SidebarFontStyle::mono(9), m_manager);
    setSidebarTextColor(m_blockersCount, ThemeColor{ThemeColorRole::text3, 1}, m_manager);
    titleRow->addWidget(m_blockersCount, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the count right beside the title.
    titleRow->addStretch(1);
    // Without blockers m_blockers stays null from the reset above, and summaryCard leaves out the
    // content.
    if (!m_brief.blockers.isEmpty()) {
        m_blockers =
            bulletList(m_brief.blockers.mid(0, AgentBrief::shownListItems), ThemeColorRole::orange, m_manager);
        m_blockers->setObjectName(QStringLiteral("briefBlockers"));
    }
    m_layout->addWidget(summaryCard(blockersTitle, m_blockers, QStringLiteral("briefBlockersCard")));

    // Notes are shown in full, with no limit on rows and no dot. Current items after the first
    // arrive here as well, so cutting this list could hide them.
    if (!m_brief.notes.isEmpty()) {
        m_notes = new WrappedTextList(
            {SidebarFontStyle::display(10), ThemeColor{ThemeColorRole::text3, 1}, 4, std::nullopt, std::nullopt},
            m_manager);
        m_notes->setObjectName(QStringLiteral("briefNotes"));
        m_notes->setItems(m_brief.notes);
        m_layout->addWidget(summaryCard(cardTitle(QStringLiteral("Notes"), ThemeColorRole::text3), m_notes,
                                        QStringLiteral("briefNotesCard")));
    }
}

} // namespace qm
