/*
 * Builds the tmux setup screen once and then rewrites its texts, colours and button states from a
 * model. The constructor lays out the fixed widgets inside a scroll area, while refresh makes a
 * new TmuxSetupScreenModel from the root state's status, message and busy flag and copies it into
 * them. The check rows are the exception, as they are deleted and built again each time. Install,
 * uninstall and verify clicks go to the root state, and the screen follows when the observed
 * fields change. Layout and wiring come before the observation, whose refresh uses the widgets
 * made above it.
 */
#include "ui/sidebar/tmux_setup_screen.h"

#include "platform/gui/desktop_actions.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/kit/sidebar_symbol_view.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/sidebar/tmux_integration_setup.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

using Role = ThemeColorRole;

// The status line's dot: a filled circle 6 wide in the state's colour.
class StatusDot : public QWidget {
public:
    explicit StatusDot(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("tmuxSetupStateDot"));
        setFixedSize(6, 6);
    }
    // Stores an already resolved colour, so a theme change reaches the dot through the next
    // refresh of the screen.
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// The explanations, check details, note and message: in the same scale as the titles
// and labels they explain (the display family without the theme's fontSize factor, as
// the screen has no monospace scope), so a check's detail is never drawn a third larger
// than its title.
SidebarFontStyle runningText(double size)
{
    return SidebarFontStyle::mono(size);
}

// Made without a parent, because the layout is nested: addLayout on the enclosing layout takes it
// over. A row that is never added would leak.
QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The vertical counterpart of row, with the same rule of ownership.
QVBoxLayout *column(int spacing)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// A null desktop falls back to the shared actions. The root is kept by reference and must outlive
// the screen.
TmuxSetupScreen::TmuxSetupScreen(SidebarRootState &root, DesktopActions *desktop, QWidget *parent)
    : QScrollArea(parent), m_root(root), m_desktop(desktop ? *desktop : DesktopActions::shared())
{
    setObjectName(QStringLiteral("tmuxSetupScreen"));
    setAccessibleName(QStringLiteral("Tmux Setup"));
    // The content follows the width of the viewport, so long texts wrap. This matters because the
    // horizontal scroll bar is switched off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroller on the panel's inner side; the content always reads left to right.
    if (root.edge() == SidebarEdge::left)
        setLayoutDirection(Qt::RightToLeft);

    // In the view from the start: its texts take their sizes from the panel around it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("tmuxSetupContent"));
    // Set explicitly, because a child would otherwise inherit the mirrored direction the scroll
    // area has on the left edge.
    content->setLayoutDirection(Qt::LeftToRight);
    // Has to come before the first call to label or button: both parent their widget to widget(),
    // which is null until now.
    setWidget(content);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(12, 14, 12, 14);
    outer->setSpacing(14);

    // The header block: wrench and title, then the next step.
    auto *header = column(8);
    auto *titleRow = row(8);
    m_wrench = new SidebarSymbolView(QSize(16, 16), 14, content);
    m_wrench->setObjectName(QStringLiteral("tmuxSetupSymbol"));
    m_title = label(QStringLiteral("tmuxSetupTitle"), SidebarFontStyle::mono(14, QFont::Bold), Role::text1, false);
    titleRow->addWidget(m_wrench);
    // The stretch factor gives the title all the width the wrench leaves.
    titleRow->addWidget(m_title, 1);
    header->addLayout(titleRow);
    m_explanation = label(QStringLiteral("tmuxSetupExplanation"), runningText(11), Role::text2, true);
    header->addWidget(m_explanation);
    outer->addLayout(header);

    // The body block: status line, checks, buttons, note, message.
    auto *body = column(10);
    auto *status = row(6);
    m_dot = new StatusDot(content);
    m_state = label(QStringLiteral("tmuxSetupStateLabel"), SidebarFontStyle::mono(10, QFont::Medium), Role::text2, false);
    m_version = label(QStringLiteral("tmuxSetupVersion"), SidebarFontStyle::mono(9), Role::text3, false);
    m_lastEvent = label(QStringLiteral("tmuxSetupLastEvent"), SidebarFontStyle::mono(9), Role::text3, false);
    status->addWidget(m_dot);
    status->addWidget(m_state);
    status->addWidget(m_version);
    status->addWidget(m_lastEvent);
    status->addStretch(1);
    body->addLayout(status);

    // The rows sit in a widget of their own, so that refreshChecks can hide the whole list. A
    // hidden widget takes no space in the body, and its spacing of 10 goes too.
    m_checkList = new QWidget(content);
    m_checkList->setObjectName(QStringLiteral("tmuxSetupChecks"));
    m_checkLayout = new QVBoxLayout(m_checkList);
    m_checkLayout->setContentsMargins(0, 0, 0, 0);
    m_checkLayout->setSpacing(6);
    body->addWidget(m_checkList);

    auto *actions = column(8);
    auto *first = row(8);
    // Starts without a title, since refreshButtons takes it from the model.
    m_primary = button(QStringLiteral("tmuxSetupPrimaryButton"), QString());
    m_verify = button(QStringLiteral("tmuxSetupVerifyButton"), QStringLiteral("Verify"));
    m_uninstall = button(QStringLiteral("tmuxSetupUninstallButton"), QStringLiteral("Uninstall"));
    first->addWidget(m_primary);
    first->addWidget(m_verify);
    first->addWidget(m_uninstall);
    first->addStretch(1);
    auto *second = row(8);
    m_copyReload = button(QStringLiteral("copyReloadCommandButton"), QStringLiteral("Copy Reload Command"));
    m_copyAttach = button(QStringLiteral("copyAttachCommandButton"), QStringLiteral("Copy Attach Command"));
    second->addWidget(m_copyReload);
    second->addWidget(m_copyAttach);
    second->addStretch(1);
    actions->addLayout(first);
    actions->addLayout(second);
    body->addLayout(actions);

    // Kept in a local variable because its text is fixed and refresh has no need to reach it.
    QLabel *note = label(QStringLiteral("tmuxSetupNote"), runningText(10), Role::text3, true);
    note->setText(TmuxSetupScreenModel::note());
    body->addWidget(note);
    m_message = label(QStringLiteral("tmuxSetupMessage"), runningText(10), Role::text3, true);
    body->addWidget(m_message);
    outer->addLayout(body);
    // When the viewport is taller than the content, the spare height collects here and the blocks
    // stay at the top.
    outer->addStretch(1);
    SidebarScrollViewChrome::apply(this, false, true, root.theme());

    // The handler changes nothing on the screen itself. What the action does to the root state's
    // status, message or busy flag comes back through the observation below.
    connect(m_primary, &QPushButton::clicked, this,
            [this] { m_root.runTmuxIntegrationAction(TmuxIntegrationAction::installOrRepair); });
    connect(m_uninstall, &QPushButton::clicked, this,
            [this] { m_root.runTmuxIntegrationAction(TmuxIntegrationAction::uninstall); });
    connect(m_verify, &QPushButton::clicked, this, [this] { m_root.verifyTmuxIntegration(); });
    // The copy buttons pass a fixed command text to the desktop actions. They do not depend on the
    // model, so refreshButtons leaves them alone.
    connect(m_copyReload, &QPushButton::clicked, this,
            [this] { m_desktop.copyText(QString::fromLatin1(TmuxSetupScreenModel::reloadCommand)); });
    connect(m_copyAttach, &QPushButton::clicked, this,
            [this] { m_desktop.copyText(QString::fromLatin1(TmuxSetupScreenModel::attachCommand)); });

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    // These three fields are the inputs of the model, and the theme decides the resolved colours.
    // A new input to the model needs its field added here, or the screen would go stale.
    observation
        ->fields(&root, &SidebarRootState::changed,
                 SidebarRootFields{SidebarRootField::TmuxIntegrationStatus, SidebarRootField::TmuxIntegrationMessage,
                                   SidebarRootField::IsRunningTmuxIntegrationAction})
        .theme(root.theme());
    // Fills in the texts and the check rows, which have been left empty up to this point.
    observation->refreshNow();
}

// Makes a label inside the scrolled content and gives it its object name, font and theme colour.
// The text is left empty for the caller or refresh to set.
QLabel *TmuxSetupScreen::label(const QString &name, const SidebarFontStyle &font, ThemeColorRole color, bool wraps)
{
    auto *label = new QLabel(widget());
    label->setObjectName(name);
    label->setWordWrap(wraps);
    // Keeps Qt from guessing at rich text, so a message or version that contains angle brackets
    // appears as written.
    label->setTextFormat(Qt::PlainText);
    setSidebarFont(label, font, m_root.theme());
    setSidebarTextColor(label, ThemeColor{color, 1}, m_root.theme());
    return label;
}

// Makes a button inside the scrolled content. The title doubles as the accessible name, so code
// that changes the text later has to set both, as refreshButtons does for the primary button.
QPushButton *TmuxSetupScreen::button(const QString &name, const QString &title)
{
    auto *button = new QPushButton(title, widget());
    button->setObjectName(name);
    button->setAccessibleName(title);
    SidebarButtonStyle::apply(button);
    setSidebarFont(button, SidebarFontStyle::mono(9, QFont::Medium), m_root.theme());
    setSidebarTextColor(button, ThemeColor{Role::text1, 1}, m_root.theme());
    return button;
}

// Rebuilds the whole model instead of tracking which input changed, then writes it to the widgets.
// The model is stored first because refreshChecks and refreshButtons read it from the member.
void TmuxSetupScreen::refresh()
{
    TmuxSetupScreenModel model = TmuxSetupScreenModel::make(m_root.tmuxIntegrationStatus(),
                                                            m_root.values().tmuxIntegrationMessage,
                                                            m_root.values().isRunningTmuxIntegrationAction);
    m_model = std::move(model);
    const ThemeDefinition &theme = m_root.theme().current();
    // One colour serves both the wrench and the status dot, so the two agree on the state.
    const QColor stateColor = ThemeColor{m_model.stateColor, 1}.resolved(theme);

    m_wrench->setSymbol(QStringLiteral("wrench.and.screwdriver.fill"), stateColor);
    m_title->setText(m_model.title);
    m_explanation->setText(m_model.explanation);
    static_cast<StatusDot *>(m_dot)->setColor(stateColor);
    m_state->setText(m_model.stateLabel);
    // A missing value clears the text as well as hiding the label, so no old version lingers in
    // it. The last event and the message below follow the same pattern.
    m_version->setText(m_model.version.value_or(QString()));
    m_version->setVisible(m_model.version.has_value());
    m_lastEvent->setText(m_model.lastEvent.value_or(QString()));
    m_lastEvent->setVisible(m_model.lastEvent.has_value());
    m_message->setText(m_model.message.value_or(QString()));
    m_message->setVisible(m_model.message.has_value());
    // A few rows, made again with their colours whenever the status or theme changes.
    refreshChecks();
    refreshButtons();
}

// Replaces all the check rows with new ones in the model's order. Pointers to a row or its
// children are invalid after this call, so they must not be kept across a refresh.
void TmuxSetupScreen::refreshChecks()
{
    // Deleting a widget also takes it out of its parent and layout. It is done at once rather than
    // with deleteLater, so old and new rows never stand side by side.
    for (QWidget *check : std::as_const(m_checkRows))
        delete check;
    m_checkRows.clear();
    for (const TmuxSetupCheckRow &check : std::as_const(m_model.checks)) {
        QWidget *row = checkRow(check);
        m_checkLayout->addWidget(row);
        m_checkRows.append(row);
    }
    // With no checks the list is hidden, which closes the gap it would leave between the status
    // line and the buttons.
    m_checkList->setVisible(!m_checkRows.isEmpty());
}

// The check's symbol in its colour, 12 wide and a point down; then its title and detail.
QWidget *TmuxSetupScreen::checkRow(const TmuxSetupCheckRow &check)
{
    auto *row = new QWidget(m_checkList);
    // The check's ID makes the row's name distinct, while the parts inside share the same names in
    // each row and are found through their row.
    row->setObjectName(QStringLiteral("tmuxSetupCheck:") + check.id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *symbol = new SidebarSymbolView(QSize(12, 12), 9, row);
    symbol->setObjectName(QStringLiteral("tmuxSetupCheckSymbol"));
    symbol->setTopOffset(1);
    // The colour is resolved here for the current theme, so the symbol keeps it until the row is
    // built anew.
    symbol->setSymbol(check.symbol, ThemeColor{check.color, 1}.resolved(m_root.theme().current()));
    symbol->setAccessibleName(check.symbol);
    // Top alignment keeps the symbol beside the title when the detail wraps to several lines.
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto *title = new QLabel(check.title, row);
    title->setObjectName(QStringLiteral("tmuxSetupCheckTitle"));
    title->setTextFormat(Qt::PlainText);
    setSidebarFont(title, SidebarFontStyle::mono(10, QFont::Medium), m_root.theme());
    setSidebarTextColor(title, ThemeColor{Role::text2, 1}, m_root.theme());
    auto *detail = new WrappedLabel(check.detail, row);
    detail->setObjectName(QStringLiteral("tmuxSetupCheckDetail"));
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    setSidebarFont(detail, runningText(10), m_root.theme());
    setSidebarTextColor(detail, ThemeColor{Role::text3, 1}, m_root.theme());
    texts->addWidget(title);
    texts->addWidget(detail);
    // The texts get all the width beside the symbol, which is the width the detail wraps to.
    layout->addLayout(texts, 1);
    return row;
}

// Applies the model's titles, visibility and enabled states to the three action buttons.
void TmuxSetupScreen::refreshButtons()
{
    m_primary->setText(m_model.primaryTitle);
    m_primary->setAccessibleName(m_model.primaryTitle);
    // The enabled states are set before the loop at the end, which reads them back through
    // isEnabled to choose the text colour.
    m_primary->setEnabled(m_model.primaryEnabled);
    m_verify->setEnabled(m_model.verifyEnabled);
    // Hiding Uninstall lets the row close up, so Verify becomes its last button.
    m_uninstall->setVisible(m_model.showsUninstall);
    m_uninstall->setEnabled(m_model.uninstallEnabled);
    // The buttons that cannot act now are drawn faint.
    for (QPushButton *button : {m_primary, m_verify, m_uninstall})
        setSidebarTextColor(button, ThemeColor{button->isEnabled() ? Role::text1 : Role::text3, 1}, m_root.theme());
}

} // namespace qm
