/*
 * Shows what has the focus as a title row, up to four kinds of metadata line and a path button.
 * The widgets are made once; after that a ViewObservation calls refresh(), which has
 * sidebarHeaderContent() work out the content from the store, compares it with m_content and then
 * updates the title, the lines and the path from the stored copy. A click on the path just flips a
 * field of the root state, and the change comes back through the same observation, so every view
 * that follows the field switches together.
 */
#include "ui/sidebar/sidebar_header_focus_view.h"

#include "platform/gui/desktop_actions.h"
#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_symbol_view.h"
#include "ui/kit/pending_layouts.h"
#include "ui/kit/view_observation.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_header_layout.h"
#include "ui/sidebar/sidebar_move_handle.h"
#include "ui/sidebar/sidebar_panel_controls_model.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

using Field = SidebarStoreField;
using Kind = SidebarHeaderLine::Kind;

// Sets the font only when the style changed: setting one restyles the widget.
void setFontIfChanged(QWidget *widget, const SidebarFontStyle &style, const ThemeManager &theme)
{
    if (sidebarFontStyle(widget) != style)
        setSidebarFont(widget, style, theme);
}

// What the header reads: the focus sources and what their lines show.
SidebarStoreFields headerFields()
{
    // A store field that refresh() reads but that is missing here would leave the header stale
    // until some other observed field changed. The two sidebar widths belong to the set because
    // the font sizes depend on the panel's width.
    SidebarStoreFields fields = SidebarRootState::projectPathFields();
    fields |= SidebarStoreFields{Field::ClaudeDesktopResolverStatusText, Field::CodexResolverStatusText,
                                 Field::CodexAccessibilityTrusted,       Field::T3CodeResolverStatusText,
                                 Field::TmuxGitBranch,                   Field::AgentCLIConfig,
                                 Field::ClaudeTranscriptSummary,         Field::OpenCodeTranscriptSummary,
                                 Field::LeftSidebarWidth,                Field::RightSidebarWidth};
    return fields;
}

} // namespace

SidebarHeaderPathButton::SidebarHeaderPathButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("headerPathButton"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_label = new SingleLineLabel(this);
    m_label->setObjectName(QStringLiteral("headerPathLabel"));
    // Lets presses through the label that covers the button, so that clicks and context menu
    // requests reach the button itself.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setElideMode(Qt::ElideLeft);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
}

QSize SidebarHeaderPathButton::sizeHint() const
{
    return m_label->sizeHint();
}

// A minimum width of 0 lets the layout make the row narrower than its path, which the label then
// elides. With the label's own minimum width, a path could hold the header wider than the panel.
QSize SidebarHeaderPathButton::minimumSizeHint() const
{
    return QSize(0, m_label->minimumSizeHint().height());
}

// QAbstractButton leaves paintEvent() pure virtual, so the override has to exist even though it
// draws nothing.
void SidebarHeaderPathButton::paintEvent(QPaintEvent *)
{
    // The label draws the text.
}

SidebarHeaderFocusView::SidebarHeaderFocusView(SidebarRootState &root, DesktopActions &desktop, QWidget *parent)
    : QWidget(parent), m_root(root), m_desktop(desktop)
{
    setObjectName(QStringLiteral("headerFocusView"));
    setAccessibleName(QStringLiteral("Focus"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_titleRow = new QWidget(this);
    m_titleRow->setObjectName(QStringLiteral("headerTitleRow"));
    // A child of the title row but not part of its layout: it lies behind the icon and the title
    // over the whole row, and eventFilter() gives it its size.
    m_dragBackground = new SidebarMoveHandle(root.panelController(), root.theme(), m_titleRow);
    m_dragBackground->setObjectName(QStringLiteral("titleRowDragBackground"));
    m_dragBackground->setToolTip(SidebarPanelControls::dragToMoveHelp());
    m_dragBackground->setAccessibleName(SidebarPanelControls::dragToMoveHelp());
    auto *titleLayout = new QHBoxLayout(m_titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(6);
    // The symbol at 11 in a frame 14 wide, a point below the centre.
    m_icon = new SidebarSymbolView(QSize(14, 14), 11, m_titleRow);
    m_icon->setObjectName(QStringLiteral("headerTitleIcon"));
    m_icon->setTopOffset(1);
    m_title = new SingleLineLabel(m_titleRow);
    m_title->setObjectName(QStringLiteral("headerTitle"));
    titleLayout->addWidget(m_icon);
    titleLayout->addWidget(m_title, 1);
    m_titleRow->installEventFilter(this);
    layout->addWidget(m_titleRow);

    // The order of this list is the order on screen, whatever the order of the content's lines.
    // Each kind the content can use must appear here, because refreshLines() looks labels up with
    // at(), which throws for a missing key.
    for (Kind kind : {Kind::summary, Kind::status, Kind::branch, Kind::resolver}) {
        auto *line = new SingleLineLabel(this);
        static const std::map<Kind, QString> names{{Kind::summary, QStringLiteral("headerSummaryLine")},
                                                   {Kind::status, QStringLiteral("headerStatusLine")},
                                                   {Kind::branch, QStringLiteral("headerBranchLine")},
                                                   {Kind::resolver, QStringLiteral("headerResolverLine")}};
        line->setObjectName(names.at(kind));
        applySidebarHeaderLine(line, Qt::ElideRight);
        line->hide();
        layout->addWidget(line);
        m_lines[kind] = line;
    }

    m_path = new SidebarHeaderPathButton(this);
    m_path->setContextMenuPolicy(Qt::CustomContextMenu);
    m_path->hide();
    // Changes the shared field and not the label. The observation below watches the field and has
    // refreshPath() write the new text.
    connect(m_path, &QAbstractButton::clicked, this, [this] {
        m_root.set<SidebarRootField::HeaderShowsFullPath>(!m_root.values().headerShowsFullPath);
    });
    connect(m_path, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        showContextMenu(*m_path, m_path->mapToGlobal(position), [this](QMenu &menu) { fillPathMenu(menu); });
    });
    layout->addWidget(m_path);
    // Room beyond the lines' own goes below them: while the header is still as tall as
    // for the focus before, the new one shows in place (see presentAhead).
    layout->addStretch(1);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->store(root.store(), headerFields())
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::HeaderShowsFullPath})
        .signal(&root.panelController(), &SidebarPanelController::windowPlacementChanged)
        .theme(root.theme());
    // Fills the view before the constructor returns; every widget that refresh() touches must
    // exist by now.
    observation->refreshNow();
}

// Adds nothing to the menu unless the content marks its path as copyable.
void SidebarHeaderFocusView::fillPathMenu(QMenu &menu)
{
    if (!m_content.pathCopyable || !m_content.path)
        return;
    // Copied by value for the action: a refresh while the menu is open may replace m_content, and
    // the action should still copy the path the menu was opened for.
    const QString path = *m_content.path;
    QAction *copy = menu.addAction(QStringLiteral("Copy Full Path"));
    copy->setObjectName(QStringLiteral("copyFullPath"));
    connect(copy, &QAction::triggered, this, [this, path] { m_desktop.copyText(path); });
}

// Keeps the drag background as large as the title row, which no layout does for it. The event is
// passed on, so the row handles its resize as usual.
bool SidebarHeaderFocusView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleRow && event->type() == QEvent::Resize)
        m_dragBackground->setGeometry(m_titleRow->rect());
    return QWidget::eventFilter(watched, event);
}

void SidebarHeaderFocusView::refresh()
{
    const SidebarHeaderMetrics metrics = SidebarHeaderMetrics::forPanel(m_root.edge(), m_root.currentSidebarWidth());
    // A side panel 300 wide gets 10, one 340 wide gets 11, and the bottom panel gets 11 at any
    // width.
    const double lineSize = metrics.compactText ? 10 : 11;
    SidebarHeaderContent content =
        sidebarHeaderContent(SidebarHeaderInputs::from(m_root.store()), m_root.theme().current());
    // Both comparisons need the previous content, so they come before the move below. The first
    // run counts as changed but not as refocused, as there was no earlier focus to replace.
    const bool changed = !m_hasContent || !(content == m_content);
    const bool refocused = m_hasContent && content.title != m_content.title;
    m_content = std::move(content);
    m_hasContent = true;
    // The lines take their text and colour from the content alone, so they can be skipped when it
    // is equal. The title and the path also depend on the panel's width, the theme or the
    // full-path switch and are refreshed each time.
    if (changed) {
        refreshLines();
    }
    refreshTitle();
    // m_lineSize starts at 0, so the first refresh always sets the fonts; later ones do so when
    // the width crosses the compact limit.
    if (lineSize != m_lineSize) {
        m_lineSize = lineSize;
        restyleLines();
    }
    refreshPath();
    m_dragBackground->setVisible(m_root.panelController().windowPlacement() == SidebarWindowPlacement::freeFloating);
    // Puts the handle at the bottom of the row's stacking order, so it cannot cover the icon or
    // the title.
    m_dragBackground->lower();
    // The header answers a new focus in a frame of its own; the cards, which take longer
    // to refresh and draw, follow in the next.
    if (refocused)
        presentAhead(this);
}

void SidebarHeaderFocusView::refreshTitle()
{
    const SidebarHeaderMetrics metrics = SidebarHeaderMetrics::forPanel(m_root.edge(), m_root.currentSidebarWidth());
    m_icon->setSymbol(m_content.icon, m_content.iconColor);
    m_icon->setAccessibleName(m_content.icon);
    switch (m_content.titleStyle) {
    // Sets the scale and the elide mode itself, because the same label may last have been set up
    // by applySidebarHeaderLine() for another title style.
    case SidebarHeaderTitleStyle::window:
        setFontIfChanged(m_title, SidebarFontStyle::system(metrics.titleFontSize, QFont::DemiBold), m_root.theme());
        m_title->setMinimumScale(1);
        m_title->setElideMode(Qt::ElideRight);
        break;
    case SidebarHeaderTitleStyle::line:
        setFontIfChanged(m_title, SidebarFontStyle::system(metrics.titleFontSize, QFont::DemiBold), m_root.theme());
        applySidebarHeaderLine(m_title, Qt::ElideRight);
        break;
    case SidebarHeaderTitleStyle::placeholder:
        // The placeholder keeps size 14 at every panel width, while the other two styles follow
        // the metrics, from 17 to 19.
        setFontIfChanged(m_title, SidebarFontStyle::display(14, QFont::DemiBold), m_root.theme());
        applySidebarHeaderLine(m_title, Qt::ElideRight);
        break;
    }
    m_title->setText(m_content.title);
    m_title->setColor(m_content.titleColor);
    // An empty help text, as for an app whose window is not resolved yet, clears the tooltip of
    // the previous focus.
    m_title->setToolTip(m_content.help);
}

void SidebarHeaderFocusView::refreshLines()
{
    QSet<Kind> shown;
    for (const SidebarHeaderLine &line : std::as_const(m_content.lines)) {
        SingleLineLabel *label = m_lines.at(line.kind);
        label->setText(line.text);
        label->setColor(line.color);
        shown.insert(line.kind);
    }
    // Labels without a line keep their old text but are hidden. Going from a Codex window with
    // summary, branch and resolver lines to its waiting state hides those three and shows the
    // status line.
    for (const auto &[kind, label] : m_lines)
        label->setVisible(shown.contains(kind));
}

void SidebarHeaderFocusView::restyleLines()
{
    const SidebarFontStyle style = SidebarFontStyle::mono(m_lineSize);
    // Hidden labels are styled too, so a line that appears later already has the right size.
    for (const auto &[kind, label] : m_lines)
        setFontIfChanged(label, style, m_root.theme());
    setFontIfChanged(m_path->label(), style, m_root.theme());
}

void SidebarHeaderFocusView::refreshPath()
{
    m_path->setVisible(m_content.path.has_value());
    if (!m_content.path)
        return;
    const bool full = m_root.values().headerShowsFullPath;
    QColor colour = m_root.theme().current().text3;
    // Scales the theme colour's own alpha instead of replacing it: an opaque text3 ends at 0.78,
    // one at half opacity at 0.39.
    colour.setAlphaF(float(colour.alphaF() * 0.78));
    m_path->label()->setText(SidebarHeaderText::pathLabel(*m_content.path, full));
    m_path->label()->setColor(colour);
    m_path->setToolTip(SidebarHeaderText::pathHelp(full));
    m_path->setAccessibleName(SidebarHeaderText::pathHelp(full));
    // The description holds the whole path even while the label shows the compact one.
    m_path->setAccessibleDescription(*m_content.path);
    // The button's size hint comes from its label, so the layout has to be told when the label's
    // text may have changed it.
    m_path->updateGeometry();
}

} // namespace qm
