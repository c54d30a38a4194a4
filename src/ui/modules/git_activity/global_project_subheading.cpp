/*
 * Builds the header and the Filter and Sort controls above the project rows and keeps them in step
 * with the sidebar's root state. Clicks change no widget directly: they write to the root state,
 * and the observation set up in the constructor runs refresh, which reads the values back into the
 * chevron, chips, fonts and content. The project count is the exception, pushed in through
 * setCount. The controls sit in a block beside the content, so collapsing hides the rows alone and
 * the block's context menu leaves them out.
 */
#include "ui/modules/git_activity/global_project_subheading.h"

#include "models/global_project_choices.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/disclosure_chevron.h"
#include "ui/kit/sidebar_action_button_style.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/unpainted_button.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_activity/global_project_controls.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace qm {

const QString GlobalProjectSubheading::key = QStringLiteral("globalGit.byProject");

GlobalProjectSubheading::GlobalProjectSubheading(SidebarRootState &root, QWidget *content, QWidget *parent)
    : QWidget(parent), m_root(root), m_content(content)
{
    setObjectName(QStringLiteral("globalProjectSubheading"));
    const ThemeManager &theme = root.theme();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_block = new QWidget(this);
    m_block->setObjectName(QStringLiteral("globalProjectSubheadingBlock"));
    // A right click that a child of the block leaves unhandled travels up to the block, where
    // eventFilter catches it; one filter therefore serves the header and both rows of chips.
    m_block->installEventFilter(this);
    auto *block = new QVBoxLayout(m_block);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(5);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_toggle = new UnpaintedButton(m_block);
    m_toggle->setObjectName(QStringLiteral("globalProjectSubheadingToggle"));
    m_toggle->setFocusPolicy(Qt::NoFocus);
    auto *toggle = new QHBoxLayout(m_toggle);
    toggle->setContentsMargins(0, 2, 0, 2);
    toggle->setSpacing(4);
    m_chevron = new DisclosureChevron(theme, 6, ThemeColor{ThemeColorRole::text3, 1}, m_toggle);
    m_title = new SingleLineLabel(m_toggle);
    // The title lies on top of the toggle button; letting mouse events pass through it makes a
    // click on the text count as a click on the button.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    applySidebarSingleLine(m_title, 0.72);
    setSidebarTextColor(m_title, ThemeColor{ThemeColorRole::text2, 1}, theme);
    toggle->addWidget(m_chevron);
    toggle->addWidget(m_title, 1);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { m_root.toggleSubheading(key); });
    header->addWidget(m_toggle, 1);

    m_visibility = new QPushButton(QStringLiteral("Visibility"), m_block);
    m_visibility->setObjectName(QStringLiteral("globalProjectVisibilityButton"));
    m_visibility->setToolTip(QStringLiteral("Edit project visibility"));
    m_visibility->setAccessibleName(QStringLiteral("Visibility"));
    SidebarActionButtonStyle::apply(m_visibility, false);
    setSidebarFont(m_visibility, SidebarFontStyle::mono(8, QFont::DemiBold), theme);
    setSidebarTextColor(m_visibility, ThemeColor{ThemeColorRole::text2, 1}, theme);
    connect(m_visibility, &QAbstractButton::clicked, this, &GlobalProjectSubheading::presentEditor);
    header->addWidget(m_visibility, 0, Qt::AlignVCenter);
    block->addLayout(header);

    const std::pair<const char *, GlobalProjectFilterMode> filters[] = {{"Active", GlobalProjectFilterMode::activeOnly},
                                                                        {"All", GlobalProjectFilterMode::all},
                                                                        {"Dirty", GlobalProjectFilterMode::dirtyOnly}};
    // The chips are appended in the order of this table, and refresh pairs them by index with a
    // list of its own, so a mode added or moved here needs the same change there. The sort chips
    // below depend on the same pairing.
    for (const auto &[title, mode] : filters) {
        auto *chip = new GlobalActivityChip(QString::fromLatin1(title), GlobalActivityChip::Style::mode, theme);
        chip->setObjectName(QStringLiteral("globalProjectFilterButton:") + rawValue(mode));
        connect(chip, &QAbstractButton::clicked, this,
                [this, mode] { m_root.set<SidebarRootField::GlobalProjectFilterMode>(mode); });
        m_filterChips.append(chip);
    }
    const std::pair<const char *, GlobalProjectSortMode> sorts[] = {{"Date", GlobalProjectSortMode::recentActivity},
                                                                    {"Commits", GlobalProjectSortMode::commits},
                                                                    {"Focus", GlobalProjectSortMode::focus}};
    for (const auto &[title, mode] : sorts) {
        auto *chip = new GlobalActivityChip(QString::fromLatin1(title), GlobalActivityChip::Style::mode, theme);
        chip->setObjectName(QStringLiteral("sortModeButton:") + rawValue(mode));
        connect(chip, &QAbstractButton::clicked, this,
                [this, mode] { m_root.set<SidebarRootField::GlobalProjectSortMode>(mode); });
        m_sortChips.append(chip);
    }
    auto *controls = new QVBoxLayout;
    controls->setSpacing(4);
    m_filterRow = new GlobalProjectControlRow(QStringLiteral("Filter"), m_filterChips, theme, m_block);
    m_filterRow->setObjectName(QStringLiteral("globalProjectFilterRow"));
    m_sortRow = new GlobalProjectControlRow(QStringLiteral("Sort"), m_sortChips, theme, m_block);
    m_sortRow->setObjectName(QStringLiteral("globalProjectSortRow"));
    controls->addWidget(m_filterRow);
    controls->addWidget(m_sortRow);
    block->addLayout(controls);
    m_layout->addWidget(m_block);

    // Reparenting makes this widget the owner of the content and hides it as a side effect; the
    // setVisible call in refresh decides whether it shows.
    m_content->setParent(this);
    m_layout->addWidget(m_content);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    // A root value that refresh starts to read has to be added to these fields, or its changes
    // won't reach the widgets.
    observation
        ->fields(&root, &SidebarRootState::changed,
                 SidebarRootFields{SidebarRootField::CollapsedSubheadings, SidebarRootField::GlobalProjectFilterMode,
                                   SidebarRootField::GlobalProjectSortMode})
        .theme(theme);
    // Seeding the last known state before the first refresh keeps that refresh from emitting
    // collapsedChanged for a subsection that merely starts out collapsed. The refresh comes last
    // because it uses the title, chevron, chips and content set up above.
    m_collapsed = isCollapsed();
    observation->refreshNow();
}

// Asks the root state rather than m_collapsed, which holds what the last refresh saw and can lag
// behind until the next one.
bool GlobalProjectSubheading::isCollapsed() const
{
    return m_root.isSubheadingCollapsed(key);
}

// Keeps the count as well as showing it, because refresh calls this again with the stored value;
// before the owner's first call that value is 0.
void GlobalProjectSubheading::setCount(qsizetype count)
{
    m_count = count;
    m_title->setText(subheadingTitle(QStringLiteral("By Project"), count));
    m_toggle->setAccessibleName(m_title->text());
}

void GlobalProjectSubheading::setNarrow(bool narrow)
{
    m_filterRow->setNarrow(narrow);
    m_sortRow->setNarrow(narrow);
}

void GlobalProjectSubheading::refresh()
{
    const ThemeManager &theme = m_root.theme();
    setCount(m_count);
    // The title is 1.5 below the module header size but not below 9: a setting of 12 gives 10.5,
    // while 10 would give 8.5 and is raised to 9.
    setSidebarFont(m_title,
                   SidebarFontStyle::fixed(std::max(theme.settings().moduleHeaderFontSize - 1.5, 9.0), QFont::Medium),
                   theme);
    const SidebarRootValues &values = m_root.values();
    const QList<GlobalProjectFilterMode> filters{GlobalProjectFilterMode::activeOnly, GlobalProjectFilterMode::all,
                                                 GlobalProjectFilterMode::dirtyOnly};
    for (qsizetype index = 0; index < m_filterChips.size(); ++index)
        m_filterChips[index]->setSelected(filters[index] == values.globalProjectFilterMode);
    const QList<GlobalProjectSortMode> sorts{GlobalProjectSortMode::recentActivity, GlobalProjectSortMode::commits,
                                             GlobalProjectSortMode::focus};
    for (qsizetype index = 0; index < m_sortChips.size(); ++index)
        m_sortChips[index]->setSelected(sorts[index] == values.globalProjectSortMode);

    const bool collapsed = isCollapsed();
    m_chevron->setOpen(!collapsed);
    m_toggle->setAccessibleDescription(collapsed ? QStringLiteral("Collapsed") : QStringLiteral("Expanded"));
    m_layout->setSpacing(collapsed ? 0 : 3);
    m_content->setVisible(!collapsed);
    // Refresh also runs for filter, sort and theme changes, so the signal is sent only when the
    // state differs from the last one seen. m_collapsed is updated before the emit, so a refresh
    // set off by a listener doesn't send it again.
    if (collapsed != m_collapsed) {
        m_collapsed = collapsed;
        emit collapsedChanged(collapsed);
    }
}

// Only raises the flag in the root state; ProjectVisibilityEditorPresenter watches it and opens
// the dialog, so this class needs no pointer to the editor.
void GlobalProjectSubheading::presentEditor()
{
    m_root.set<SidebarRootField::IsProjectVisibilityEditorPresented>(true);
}

bool GlobalProjectSubheading::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_block && event->type() == QEvent::ContextMenu) {
        showContextMenu(*this, static_cast<QContextMenuEvent *>(event)->globalPos(), [this](QMenu &menu) {
            menu.setObjectName(QStringLiteral("globalProjectSubheadingMenu"));
            connect(menu.addAction(QStringLiteral("Edit Project Visibility")), &QAction::triggered, this,
                    &GlobalProjectSubheading::presentEditor);
        });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
