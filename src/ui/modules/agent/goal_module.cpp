/*
 * Shows the current goal and the recent goals as rows that fold open, and words the card's header.
 * Store changes reach GoalBody through an observation; refresh builds a GoalCardModel from the
 * store and the set of expanded rows, and rebuild remakes the whole content when that model
 * differs from the one drawn. A click only edits the expanded set held in SidebarRootState, and
 * the observed change brings the new fold state back through the model. GoalModuleView observes
 * the goal fields separately to keep subtitle and tooltip current.
 */
#include "ui/modules/agent/goal_module.h"

#include "agents/agent_module_texts.h"
#include "store/agent_context_state.h"
#include "store/desktop_focus_state.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/agent_colors.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/text_fitting.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/agent/agent_module_colors.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Puts a row's second line under its text: the current row's dot of 6 plus the spacing of 5 makes
// 11, a history row's dot of 5 plus 5 makes 10. A change to dot size or spacing in GoalRowButton
// has to be carried over here.
constexpr int kPrimaryIndent = 11;
constexpr int kHistoryIndent = 10;
// Lines up metadata and activity with the text of the current row, 6 + 5 from the left; an
// expanded history row uses the same 11.
constexpr int kDetailIndent = 11;
constexpr int kMetadataLabelWidth = 58;
// Shared by details, which gives it to the titles, and fitMetadataTitles, which measures them;
// with two different fonts the column width would not suit the text.
const SidebarFontStyle kMetadataTitleFont = SidebarFontStyle::display(8, QFont::Medium);
constexpr int kActivityLimit = 5;

// A label of at most `lines` lines, cut at the end of the last one.
class LineLimitedLabel : public WrappedLabel {
public:
    // Keeps the uncut text in m_text, because text() holds the shortened form once fit has run and
    // a cut label could not grow back from that. The accessible name also carries the full text.
    LineLimitedLabel(const QString &text, int lines, QWidget *parent) : WrappedLabel(parent), m_text(text), m_lines(lines)
    {
        setAccessibleName(text);
        setText(text);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        WrappedLabel::resizeEvent(event);
        fit();
    }
    bool event(QEvent *event) override
    {
        if (event->type() == SidebarEnvironment::changeEventType() || event->type() == QEvent::FontChange)
            fit();
        return WrappedLabel::event(event);
    }

private:
    void fit()
    {
        if (width() <= 0)
            return;
        const QString shown = elidedToLines(m_text, font(), width(), m_lines);
        // Skips setText when the cut is unchanged, so a resize that alters nothing shown does not
        // set off another layout pass.
        if (shown != text())
            setText(shown);
    }

    QString m_text;
    int m_lines;
};

// A filled circle in a theme colour.
class StatusDot : public QWidget {
public:
    StatusDot(int size, ThemeColor color, const ThemeManager &theme, QWidget *parent)
        : QWidget(parent), m_color(color), m_theme(theme)
    {
        // One pixel taller than the dot, which paintEvent draws from y = 1: a dot of 6 gives a
        // widget of 6 by 7 with a pixel of air on top.
        setFixedSize(size, size + 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color.resolved(m_theme.current()));
        painter.drawEllipse(QRectF(0, 1, width(), width()));
    }

private:
    ThemeColor m_color;
    const ThemeManager &m_theme;
};

// A symbol centred in a frame of fixed width.
class SymbolMark : public QWidget {
public:
    SymbolMark(const QString &name, int size, int frameWidth, ThemeColor color, const ThemeManager &theme,
               QWidget *parent)
        : QWidget(parent), m_name(name), m_size(size), m_color(color), m_theme(theme)
    {
        setObjectName(QStringLiteral("symbol:") + name);
        // Leaves a pixel above and below the symbol; a size of 7 in a frame of 10 gives 10 by 9,
        // with the symbol drawn from x = (10 - 7) / 2 = 1.5.
        setFixedSize(frameWidth, size + 2);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcon::paint(painter, QRectF((width() - m_size) / 2.0, 1, m_size, m_size), m_name,
                          m_color.resolved(m_theme.current()));
    }

private:
    QString m_name;
    int m_size;
    ThemeColor m_color;
    const ThemeManager &m_theme;
};

template <typename Label = QLabel>
Label *styledLabel(const QString &text, const SidebarFontStyle &font, ThemeColor color, const ThemeManager &theme,
                   QWidget *parent)
{
    auto *label = new Label(text, parent);
    label->setAccessibleName(text);
    setSidebarFont(label, font, theme);
    setSidebarTextColor(label, color, theme);
    return label;
}

QWidget *divider(const QString &name, double opacity, int padding, const ThemeManager &theme, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, padding, 0, padding);
    auto *line = new QWidget(box);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    QColor color = theme.current().border;
    // Scales the border's own alpha rather than replacing it, so a border at alpha 0.5 with an
    // opacity of 0.45 ends at 0.225.
    color.setAlphaF(float(color.alphaF() * opacity));
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    layout->addWidget(line);
    return box;
}

// Installs the layout on the widget at once; the widget must not have one yet, since Qt refuses a
// second.
QVBoxLayout *column(QWidget *widget, int spacing, int leadingInset = 0)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(leadingInset, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// Gathers what the goal resolver reads. The summaries go in as pointers into the agent state's
// optionals, null where there is none, so the result is for use at once and must not be kept past
// a store change.
GoalResolutionInputs goalResolutionInputs(const SidebarStore &store)
{
    const AgentContextState &agent = store.agentContext();
    const DesktopFocusState &desktop = store.desktopFocus();
    GoalResolutionInputs inputs;
    inputs.isClaudeDesktopFrontmost = desktop.isClaudeDesktopFrontmost;
    inputs.isCodexFrontmost = desktop.isCodexFrontmost;
    if (const auto &pane = store.tmuxProject().tmuxFocusedPane)
        inputs.focusedPaneBinary = pane->detectedBinary;
    inputs.claude = agent.claudeTranscriptSummary ? &*agent.claudeTranscriptSummary : nullptr;
    inputs.codex = agent.codexTranscriptSummary ? &*agent.codexTranscriptSummary : nullptr;
    inputs.openCode = agent.openCodeTranscriptSummary ? &*agent.openCodeTranscriptSummary : nullptr;
    return inputs;
}

GoalActivityInputs goalActivityInputs(const SidebarStore &store)
{
    const TmuxProjectState &project = store.tmuxProject();
    return {store.agentContext().toolCallTimeline, store.agentContext().agentTodoItems, project.tmuxGitStatusEntries,
            project.tmuxLastUpdatedAt};
}

// Lists the fields behind goalResolutionInputs, one for one. A new input there needs its field
// here, or neither the header nor the body would refresh when it changes.
SidebarStoreFields goalResolutionFields()
{
    using F = SidebarStoreField;
    return {F::IsClaudeDesktopFrontmost, F::IsCodexFrontmost,         F::TmuxFocusedPane,
            F::ClaudeTranscriptSummary,  F::CodexTranscriptSummary,   F::OpenCodeTranscriptSummary};
}

// --- GoalRowButton ---

GoalRowButton::GoalRowButton(const GoalRowModel &row, const ThemeManager &theme, QWidget *parent)
    : QAbstractButton(parent), m_row(row)
{
    setObjectName(row.isPrimary ? QStringLiteral("goalCurrentRow") : QStringLiteral("goalHistoryRow"));
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(row.text);
    setAccessibleDescription(row.isExpanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 1, 0, 1);
    lines->setSpacing(2);

    auto *first = new QHBoxLayout;
    first->setSpacing(5);
    const int dot = row.isPrimary ? 6 : 5;
    // Takes only the role of the tint and sets the opacity itself: full for the current goal, 0.9
    // for a history row.
    auto *mark = new StatusDot(dot, ThemeColor{row.tint.role, row.isPrimary ? 1.0 : 0.9}, theme, this);
    m_text = new LineLimitedLabel(row.text, 2, this);
    m_text->setObjectName(QStringLiteral("goalRowText"));
    setSidebarFont(m_text, SidebarFontStyle::display(row.isPrimary ? 10 : 9, QFont::Medium), theme);
    setSidebarTextColor(m_text, ThemeColor{row.isPrimary ? ThemeColorRole::text1 : ThemeColorRole::text2}, theme);
    // Keeps the label out of mouse handling, so a press on the text goes straight to the button.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *chevron = new SymbolMark(row.isExpanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                                   7, 10, ThemeColor{ThemeColorRole::text3}, theme, this);
    first->addWidget(mark, 0, Qt::AlignTop);
    first->addWidget(m_text, 1);
    first->addWidget(chevron, 0, Qt::AlignTop);
    lines->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setContentsMargins(row.isPrimary ? kPrimaryIndent : kHistoryIndent, 0, 0, 0);
    second->setSpacing(5);
    // Each label added is also kept in m_second, in display order, for secondLine to read back.
    const auto add = [&](const QString &text, const SidebarFontStyle &font, ThemeColor color, const char *name) {
        QLabel *label = styledLabel(text, font, color, theme, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        second->addWidget(label);
        m_second.append(label);
    };
    add(row.badge, SidebarFontStyle::display(8, QFont::DemiBold), row.tint, "goalRowBadge");
    // Usage and time are optional; a missing one leaves no label and so no gap.
    if (row.usage)
        add(*row.usage, SidebarFontStyle::mono(8), {ThemeColorRole::text3}, "goalRowUsage");
    if (row.time)
        add(*row.time, SidebarFontStyle::mono(8), {ThemeColorRole::text3}, "goalRowTime");
    second->addStretch(1);
    lines->addLayout(second);

    // Pressed, the row is drawn at half opacity like every sidebar button.
    connect(this, &QAbstractButton::pressed, this, [this] {
        // setGraphicsEffect takes ownership and deletes the effect it replaces, so the nullptr set
        // on release also frees this one.
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.5);
        setGraphicsEffect(effect);
    });
    connect(this, &QAbstractButton::released, this, [this] { setGraphicsEffect(nullptr); });
}

// Reads the labels back: the badge first, then usage and time where the row has them, so between
// one and three texts.
QStringList GoalRowButton::secondLine() const
{
    QStringList texts;
    for (QLabel *label : m_second)
        texts.append(label->text());
    return texts;
}

// Must exist even though it is empty, because paintEvent is pure virtual in QAbstractButton.
void GoalRowButton::paintEvent(QPaintEvent *)
{
    // The children draw the row.
}

// --- GoalBody ---

GoalBody::GoalBody(SidebarRootState &root, QWidget *parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("goalBody"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto *observation = new ViewObservation(this, [this] { refresh(); });
    SidebarStoreFields fields = goalResolutionFields();
    // Adds the four fields that goalActivityInputs reads; the two lists have to stay in step.
    for (SidebarStoreField field : {SidebarStoreField::ToolCallTimeline, SidebarStoreField::AgentTodoItems,
                                    SidebarStoreField::TmuxGitStatusEntries, SidebarStoreField::TmuxLastUpdatedAt})
        fields.insert(field);
    // Besides the store, the set of expanded rows is observed, which is how a click in goalEntry
    // leads to a redraw.
    observation->store(root.store(), fields)
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::ExpandedGoalRows})
        .theme(root.theme());
    observation->refreshNow();
}

// The pointers last only until the next rebuild, which deletes the content they belong to.
QList<GoalRowButton *> GoalBody::rowButtons() const
{
    return m_content ? m_content->findChildren<GoalRowButton *>() : QList<GoalRowButton *>();
}

void GoalBody::refresh()
{
    const SidebarStore &store = m_root.store();
    GoalCardModel model = goalCardModel(resolveGoals(goalResolutionInputs(store)), goalActivityInputs(store),
                                        m_root.values().expandedGoalRows, Date::now());
    // Most changes of what the card reads (a tmux poll, a new tool call while the goal is
    // folded) change nothing it shows.
    if (m_drawn && model == m_model)
        return;
    // From here on equal models are skipped; the first call draws whatever m_model held before.
    m_drawn = true;
    m_model = std::move(model);
    rebuild();
}

void GoalBody::rebuild()
{
    // Deleting the old content takes its rows, labels and button connections with it and removes
    // it from m_layout; nothing may hold on to them across a rebuild.
    delete m_content;
    const ThemeManager &theme = m_root.theme();
    // Assigned before the builders below run, since goalEntry, details, activityList and
    // historyList parent their widgets to m_content.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("goalContent"));
    if (!m_model.current) {
        QVBoxLayout *layout = column(m_content, 5);
        auto *sentence = styledLabel<WrappedLabel>(noActiveGoalText, SidebarFontStyle::display(9), {ThemeColorRole::text3}, theme,
                                     m_content);
        sentence->setObjectName(QStringLiteral("goalNoActiveGoal"));
        sentence->setWordWrap(true);
        layout->addWidget(sentence);
        if (!m_model.history.isEmpty())
            layout->addWidget(historyList());
    } else {
        QVBoxLayout *layout = column(m_content, 7);
        layout->addWidget(goalEntry(*m_model.current, true));
        if (!m_model.history.isEmpty()) {
            layout->addWidget(divider(QStringLiteral("goalHistoryDivider"), 0.45, 2, theme, m_content));
            layout->addWidget(historyList());
        }
    }
    m_layout->addWidget(m_content);
    fitMetadataTitles();
    // A child added to a parent already on screen stays hidden until shown; during construction
    // this only marks it to appear together with the parent.
    m_content->show();
}

void GoalBody::fitMetadataTitles()
{
    if (!m_content)
        return;
    // The titles' column is as wide as its widest title, never narrower than 58, so
    // that "Completed" and "Updated" show whole in every font.
    const QList<QLabel *> titles = m_content->findChildren<QLabel *>(QStringLiteral("goalMetadataTitle"));
    // One set of metrics serves all the titles, as details gives each of them kMetadataTitleFont.
    const QFontMetricsF metrics(sidebarFont(kMetadataTitleFont, m_content, m_root.theme()));
    double width = kMetadataLabelWidth;
    for (const QLabel *title : titles)
        width = std::max(width, metrics.horizontalAdvance(title->text()));
    // Rounded up so that no fraction is cut off: a widest title of 61.3 gives 62, while one of
    // 40.5 leaves the column at 58.
    for (QLabel *title : titles)
        title->setFixedWidth(int(std::ceil(width)));
}

bool GoalBody::event(QEvent *event)
{
    // The environment may bring another font without a change to the model, in which case no
    // rebuild would refit the titles.
    if (event->type() == SidebarEnvironment::changeEventType())
        fitMetadataTitles();
    return QWidget::event(event);
}

QWidget *GoalBody::goalEntry(const GoalRowModel &row, bool includesActivity)
{
    auto *entry = new QWidget(m_content);
    QVBoxLayout *layout = column(entry, 7);
    auto *button = new GoalRowButton(row, m_root.theme(), entry);
    // Copied for the lambda, because row belongs to m_model, which refresh replaces before the old
    // buttons are deleted.
    const QString id = row.expansionID;
    connect(button, &QAbstractButton::clicked, this, [this, id] {
        QSet<QString> expanded = m_root.values().expandedGoalRows;
        // Toggles the row: remove returns false when the id was absent, and then it is inserted.
        // The set is a copy, so only storing it back changes the root state.
        if (!expanded.remove(id))
            expanded.insert(id);
        m_root.set<SidebarRootField::ExpandedGoalRows>(std::move(expanded));
    });
    layout->addWidget(button);
    if (row.isExpanded)
        layout->addWidget(details(row, includesActivity));
    return entry;
}

// includesActivity is true only for the current goal, since m_model.activity is one list for the
// whole card; history rows show their metadata alone.
QWidget *GoalBody::details(const GoalRowModel &row, bool includesActivity)
{
    const ThemeManager &theme = m_root.theme();
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("goalDetails"));
    QVBoxLayout *layout = column(box, 7);
    if (!row.metadata.isEmpty()) {
        auto *rows = new QWidget(box);
        rows->setObjectName(QStringLiteral("goalMetadata"));
        QVBoxLayout *rowsLayout = column(rows, 3, kDetailIndent);
        for (const auto &[label, value] : row.metadata) {
            auto *line = new QWidget(rows);
            line->setObjectName(QStringLiteral("goalMetadataRow"));
            line->setAccessibleName(label + QStringLiteral(": ") + value);
            auto *lineLayout = new QHBoxLayout(line);
            lineLayout->setContentsMargins(0, 0, 0, 0);
            lineLayout->setSpacing(6);
            QLabel *title = styledLabel(label, kMetadataTitleFont, {ThemeColorRole::text3}, theme, line);
            // fitMetadataTitles finds the titles by this exact name; with another name here they
            // would keep their own widths and the values would not line up.
            title->setObjectName(QStringLiteral("goalMetadataTitle"));
            QLabel *text = styledLabel<WrappedLabel>(value, SidebarFontStyle::mono(8), {ThemeColorRole::text2}, theme, line);
            text->setWordWrap(true);
            lineLayout->addWidget(title, 0, Qt::AlignTop);
            lineLayout->addWidget(text, 1);
            rowsLayout->addWidget(line);
        }
        layout->addWidget(rows);
    }
    if (includesActivity && !m_model.activity.isEmpty()) {
        layout->addWidget(divider(QStringLiteral("goalActivityDivider"), 0.35, 1, theme, box));
        layout->addWidget(activityList());
    }
    return box;
}

// Called from details only when there is activity, so the heading does not stand over an empty
// list.
QWidget *GoalBody::activityList()
{
    const ThemeManager &theme = m_root.theme();
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("goalActivity"));
    QVBoxLayout *layout = column(box, 4, kDetailIndent);
    QLabel *heading = styledLabel(QStringLiteral("Activity").toUpper(), SidebarFontStyle::display(8, QFont::DemiBold),
                                  {ThemeColorRole::text3}, theme, box);
    heading->setObjectName(QStringLiteral("goalActivityHeading"));
    layout->addWidget(heading);
    for (const GoalActivityRow &row : std::as_const(m_model.activity)) {
        auto *line = new QWidget(box);
        line->setObjectName(QStringLiteral("goalActivityRow"));
        line->setAccessibleName(row.title);
        auto *lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->setSpacing(6);
        lineLayout->addWidget(new SymbolMark(row.iconName, 8, 11, row.tint, theme, line), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *first = new QHBoxLayout;
        first->setSpacing(5);
        auto *title = new SingleLineLabel(row.title, line);
        title->setObjectName(QStringLiteral("goalActivityTitle"));
        setSidebarFont(title, SidebarFontStyle::display(9, QFont::Medium), theme);
        setSidebarTextColor(title, ThemeColor{ThemeColorRole::text2}, theme);
        first->addWidget(title, 1);
        if (row.timeLabel) {
            first->addSpacing(4);
            QLabel *time = styledLabel(*row.timeLabel, SidebarFontStyle::mono(7), {ThemeColorRole::text3}, theme, line);
            time->setObjectName(QStringLiteral("goalActivityTime"));
            first->addWidget(time);
        }
        texts->addLayout(first);
        if (row.detail) {
            auto *detail = new LineLimitedLabel(*row.detail, 2, line);
            detail->setObjectName(QStringLiteral("goalActivityDetail"));
            setSidebarFont(detail, SidebarFontStyle::display(8), theme);
            // A detail that names an agent takes that agent's colour through the palette directly;
            // others use the theme's text3 role.
            if (row.detailAgent) {
                QPalette palette = detail->palette();
                palette.setColor(QPalette::WindowText, agentSourceTextColor(*row.detailAgent));
                detail->setPalette(palette);
            } else {
                setSidebarTextColor(detail, ThemeColor{ThemeColorRole::text3}, theme);
            }
            texts->addWidget(detail);
        }
        lineLayout->addLayout(texts, 1);
        layout->addWidget(line);
    }
    return box;
}

// rebuild calls this only with a non-empty history. Each entry comes from goalEntry like the
// current goal's, so it folds the same way, but without activity.
QWidget *GoalBody::historyList()
{
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("goalHistory"));
    QVBoxLayout *layout = column(box, 6);
    QLabel *heading = styledLabel(QStringLiteral("Recent goals").toUpper(), SidebarFontStyle::display(8, QFont::DemiBold),
                                  {ThemeColorRole::text3}, m_root.theme(), box);
    heading->setObjectName(QStringLiteral("goalHistoryHeading"));
    layout->addWidget(heading);
    for (const GoalRowModel &row : std::as_const(m_model.history))
        layout->addWidget(goalEntry(row, false));
    return box;
}

// --- GoalModuleView ---

GoalModuleView::GoalModuleView(const SidebarModuleContext &context) : SidebarModuleView(context)
{
    auto *observation = new ViewObservation(this, [this] { refreshHeader(); });
    observation->store(store(), goalResolutionFields());
    observation->refreshNow();
}

void GoalModuleView::refreshHeader()
{
    const std::optional<AgentGoalContext> current = activeGoalContext(goalResolutionInputs(store()));
    card().setSubtitle(current ? goalStatusTitle(current->status) : QStringLiteral("No active goal"));
    card().setToolTip(current ? goalHelpText(*current) : noActiveGoalHelp);
}

QWidget *GoalModuleView::buildBody()
{
    return new GoalBody(root());
}

} // namespace qm
