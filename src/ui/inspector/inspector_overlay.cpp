/*
 * Shows the root state's active inspector item: a header with Back, title and search field over a
 * detail widget built for that item. The root state holds the search text and the active item; the
 * header's controls write to it, and observations bring its changes and the theme's back to the
 * widgets. `setItem()` supplies the item and must come before any detail can be built. The overlay
 * also remembers the project and demo mode the item was opened on, and clears the active item when
 * either no longer matches.
 */
#include "ui/inspector/inspector_overlay.h"

#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "ui/inspector/tool_call_detail.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// The header band on the panel's own background.
class InspectorHeader : public QWidget {
public:
    InspectorHeader(const ThemeManager &theme, QWidget *parent) : QWidget(parent), m_theme(theme) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Theme::sidebarUnifiedBackground(painter, QRectF(rect()), m_theme);
    }

private:
    const ThemeManager &m_theme;
};

} // namespace

// `root` and `actions` are kept as references and must outlive the overlay.
InspectorOverlay::InspectorOverlay(SidebarRootState &root, DesktopActions &actions, QWidget *parent)
    : QWidget(parent), m_root(root), m_actions(actions)
{
    setObjectName(QStringLiteral("inspectorOverlay"));
    setAccessibleName(QStringLiteral("Inspector"));
    const ThemeManager &theme = root.theme();

    m_header = new InspectorHeader(theme, this);
    m_header->setObjectName(QStringLiteral("inspectorHeader"));
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(12, 8, 12, 8);
    header->setSpacing(8);

    m_back = new QPushButton(QStringLiteral("Back"), m_header);
    m_back->setObjectName(QStringLiteral("inspectorBack"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    SidebarButtonStyle::apply(m_back);
    setSidebarFont(m_back, SidebarFontStyle::display(11, QFont::Medium), theme);
    setSidebarTextColor(m_back, ThemeColor{ThemeColorRole::green}, theme);
    m_back->setIconSize(QSize(10, 10));
    // Back only clears the active item in the root state; nothing in this class hides or deletes
    // the overlay.
    connect(m_back, &QPushButton::clicked, this,
            [this] { m_root.set<SidebarRootField::ActiveInspector>(std::nullopt); });

    m_title = new SingleLineLabel(m_header);
    m_title->setObjectName(QStringLiteral("inspectorTitle"));
    // Cuts a long title in the middle, so its beginning and end both stay readable.
    m_title->setElideMode(Qt::ElideMiddle);
    m_title->setMinimumScale(1);
    m_title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSidebarFont(m_title, SidebarFontStyle::display(10, QFont::DemiBold), theme);
    setSidebarTextColor(m_title, ThemeColor{ThemeColorRole::text2}, theme);

    m_search = new QLineEdit(m_header);
    m_search->setObjectName(QStringLiteral("inspectorSearch"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setFixedWidth(searchFieldWidth);
    setSidebarFont(m_search, SidebarFontStyle::mono(10), theme);
    // `textEdited` fires for the user's typing and not for `setText()`, so `syncSearchText()` does
    // not write back to the root state.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_root.set<SidebarRootField::InspectorSearchText>(text); });

    header->addWidget(m_back);
    header->addStretch(0);
    header->addWidget(m_title, 1);
    header->addWidget(m_search);

    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("inspectorDivider"));
    rule->setFixedHeight(1);
    // The rule draws nothing but its palette's Window colour, which the observation below sets
    // from the theme.
    rule->setAutoFillBackground(true);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_header);
    m_layout->addWidget(rule);

    auto *observation = new ViewObservation(this, [this, rule] {
        const ThemeDefinition &current = m_root.theme().current();
        m_back->setIcon(SymbolIcon::icon(QStringLiteral("chevron.left"), current.green, QSize(10, 10)));
        QPalette palette = rule->palette();
        palette.setColor(QPalette::Window, current.border);
        rule->setPalette(palette);
        syncSearchText();
        update();
    });
    observation->fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::InspectorSearchText})
        .theme(theme);
    // Gives the Back icon, the rule's colour and the search text their first values, which the
    // construction above leaves unset.
    observation->refreshNow();
    // The detail takes its colours from the theme when built: a new theme builds it again.
    auto *restyle = new ViewObservation(this, [this] {
        // A theme change before the first `setItem()` has nothing to rebuild, and `buildContent()`
        // reads `m_item` unchecked.
        if (m_item)
            buildContent();
    });
    restyle->theme(theme);

    // Not a ViewObservation: an overlay hidden under the search must still hear that its
    // item's project left. The overlay is made for the first item: that one was opened on
    // what is in focus now.
    const auto noteOpenedOn = [this] {
        // With no active item this becomes empty, which turns the project check off.
        m_openedOn = m_root.values().activeInspector ? std::optional(currentlyOn()) : std::nullopt;
    };
    noteOpenedOn();
    // Noted again at each change of the active item, so an item opened after a project switch is
    // measured against the new project, not the one before.
    connect(&root, &SidebarRootState::changed, this, [noteOpenedOn](const SidebarRootFields &fields) {
        if (fields.contains(SidebarRootField::ActiveInspector))
            noteOpenedOn();
    });
    // `currentlyOn()` also reads the demo mode, so that field must be among those that trigger the
    // check.
    SidebarStoreFields leaving = SidebarRootState::projectPathFields();
    leaving |= SidebarStoreFields{SidebarStoreField::IsDemoModeEnabled};
    connect(&root.store(), &SidebarStore::changed, this, [this, leaving](const SidebarStoreFields &changed) {
        if (changed.intersects(leaving))
            closeIfItsProjectLeft();
    });
}

InspectorOverlay::OpenedOn InspectorOverlay::currentlyOn() const
{
    const SidebarStore &store = m_root.store();
    return {store.currentProjectPath(), store.dashboard().isDemoModeEnabled};
}

void InspectorOverlay::closeIfItsProjectLeft()
{
    // Compares values rather than trusting the signal: a change that leaves the path and demo mode
    // as they were keeps the item open. An item opened on project A closes once the current path
    // is B. Clearing the active item also empties `m_openedOn` through the root's `changed`
    // signal.
    if (m_openedOn && *m_openedOn != currentlyOn())
        m_root.set<SidebarRootField::ActiveInspector>(std::nullopt);
}

void InspectorOverlay::syncSearchText()
{
    const QString &text = m_root.values().inspectorSearchText;
    // Setting the text moves the cursor to the end. While the user types in the middle of the
    // field the two texts are already equal, and skipping the call keeps the cursor in place.
    if (m_search->text() != text)
        m_search->setText(text);
}

// The key and the item are compared separately. A new key clears the search, except for the first
// item, which has no earlier key and leaves the text alone. An item that differs under the same
// key rebuilds the detail but keeps the search, and an equal item keeps the widget already built.
void InspectorOverlay::setItem(const InspectorItem &item)
{
    const QString key = item.searchResetKey();
    if (m_shownKey && *m_shownKey != key)
        m_root.set<SidebarRootField::InspectorSearchText>(QString());
    m_shownKey = key;
    if (m_item == item && m_content)
        return;
    m_item = item;
    m_title->setText(item.title());
    buildContent();
}

// Needs `m_item` to be set and to hold a tool call; `std::get` throws for another alternative.
// Deleting the old detail also takes it out of the layout, so the new one takes its place below
// the rule.
void InspectorOverlay::buildContent()
{
    delete m_content;
    // The search text takes no part in a tool call's view.
    m_content = new ToolCallDetail(std::get<InspectorItem::ToolCall>(m_item->value).entry, m_actions, m_root.theme(),
                                   this);
    m_layout->addWidget(m_content);
    // A child made after its parent became visible starts hidden, as happens at each rebuild on
    // screen.
    m_content->show();
}

void InspectorOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is looked up at each paint, so the `update()` in the constructor's observation is
    // enough to bring in a new theme.
    painter.fillRect(rect(), m_root.theme().current().background);
}

} // namespace qm
