/*
 * Shows one agent's session summary, with TranscriptCardKind choosing the store values for that
 * agent. On a change of those values the body builds a fresh model, compares it with the one last
 * drawn, and then does nothing, updates values in place or rebuilds the rows. m_model and m_rows
 * run in parallel, one InfoRow per model row in the same order, and the in-place update relies on
 * that. The module view watches the same fields on its own to set the card's subtitle.
 */
#include "ui/modules/agent/transcript_summary_module.h"

#include "store/agent_context_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/agent_colors.h"
#include "ui/kit/info_row.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/agent/agent_module_colors.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

QString TranscriptCardKind::sourceLabel() const
{
    // Every source but codex counts as Claude. The summary, status text and fields below make the
    // same choice and have to agree, or a card would watch one agent's fields and show another's
    // values.
    return source == AgentSessionSource::codex ? QStringLiteral("codex") : QStringLiteral("claude");
}

std::optional<AgentTranscriptSummary> TranscriptCardKind::summary(const SidebarStore &store) const
{
    const AgentContextState &agent = store.agentContext();
    return source == AgentSessionSource::codex ? agent.codexTranscriptSummary : agent.claudeTranscriptSummary;
}

QString TranscriptCardKind::statusText(const SidebarStore &store) const
{
    const AgentContextState &agent = store.agentContext();
    return source == AgentSessionSource::codex ? agent.codexStatusText : agent.claudeStatusText;
}

SidebarStoreFields TranscriptCardKind::fields() const
{
    if (source == AgentSessionSource::codex)
        return {SidebarStoreField::CodexTranscriptSummary, SidebarStoreField::CodexStatusText};
    return {SidebarStoreField::ClaudeTranscriptSummary, SidebarStoreField::ClaudeStatusText};
}

TranscriptSummaryModel TranscriptCardKind::model(const SidebarStore &store) const
{
    // The time is read afresh for each model, so a goal text that depends on it is as of the
    // latest refresh.
    return transcriptSummaryModel(summary(store), statusText(store), sourceLabel(), Date::now());
}

TranscriptSummaryBody::TranscriptSummaryBody(SidebarRootState &root, TranscriptCardKind kind,
                                             const QString &heightKey, QWidget *parent)
    : QWidget(parent), m_root(root), m_kind(kind)
{
    setObjectName(QStringLiteral("transcriptSummaryBody"));
    const ThemeManager &theme = root.theme();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("transcriptSummaryContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);

    m_empty = new WrappedLabel(noTranscriptSummaryText, content);
    m_empty->setObjectName(QStringLiteral("transcriptSummaryEmpty"));
    m_empty->setAccessibleName(noTranscriptSummaryText);
    m_empty->setWordWrap(true);
    setSidebarFont(m_empty, sidebarEmptyTextFont(), theme);
    setSidebarTextColor(m_empty, ThemeColor{ThemeColorRole::text3}, theme);

    // The rows have a box of their own, so they can be deleted, rebuilt or hidden together without
    // disturbing the order of the labels around them.
    m_rowBox = new QWidget(content);
    m_rowBox->setObjectName(QStringLiteral("transcriptSummaryRows"));
    m_rowLayout = new QVBoxLayout(m_rowBox);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(6);

    m_path = new SingleLineLabel(content);
    m_path->setObjectName(QStringLiteral("transcriptSummaryPath"));
    // Shortening in the middle keeps both the start of the path and the file name's end in view;
    // the tooltip has the full path.
    m_path->setElideMode(Qt::ElideMiddle);
    setSidebarFont(m_path, SidebarFontStyle::mono(9), theme);
    setSidebarTextColor(m_path, ThemeColor{ThemeColorRole::text3}, theme);

    m_status = new SingleLineLabel(content);
    m_status->setObjectName(QStringLiteral("transcriptSummaryStatus"));
    setSidebarFont(m_status, SidebarFontStyle::mono(9, QFont::Medium), theme);
    setSidebarTextColor(m_status, ThemeColor{ThemeColorRole::text3}, theme);

    m_column->addWidget(m_empty);
    m_column->addWidget(m_rowBox);
    m_column->addWidget(m_path);
    m_column->addWidget(m_status);
    // Takes up spare height, so the lines stay together at the top when the box is taller than its
    // content.
    m_column->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_resizable = resizableModuleContent(root, heightKey,
                                         {.defaultHeight = defaultHeight, .minHeight = minHeight, .maxHeight = maxHeight},
                                         content);
    layout->addWidget(m_resizable);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->store(root.store(), kind.fields());
    // The first fill comes after all the labels and the row layout exist, because refresh touches
    // each of them.
    observation->refreshNow();
}

void TranscriptSummaryBody::rebuildRows()
{
    // Deleting a widget also takes it out of its parent and layout. The list is cleared straight
    // after, so no dangling pointers remain in it.
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const TranscriptInfoRow &row : std::as_const(m_model.rows)) {
        auto *info = new InfoRow(row.title, row.value, row.lineLimit, m_root.theme(), m_rowBox);
        m_rowLayout->addWidget(info);
        m_rows.append(info);
    }
}

void TranscriptSummaryBody::refresh()
{
    TranscriptSummaryModel model = m_kind.model(m_root.store());
    // m_drawn is needed because a first model with no summary and an empty status text equals the
    // default m_model. Without the flag that refresh would return early and the labels' visibility
    // would never be set.
    if (m_drawn && model == m_model)
        return;
    const auto titles = [](const TranscriptSummaryModel &m) {
        QStringList result;
        for (const TranscriptInfoRow &row : m.rows)
            result.append(row.title);
        return result;
    };
    // Compared before m_model is overwritten. Equal title lists mean the same number of rows in
    // the same order, so the loop below can use one index for both lists. A new message count only
    // changes a value; a model name appearing for the first time adds a title and leads to a
    // rebuild.
    const bool sameRows = m_drawn && titles(model) == titles(m_model);
    m_drawn = true;
    m_model = std::move(model);
    if (sameRows) {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            m_rows[i]->setValue(m_model.rows[i].value);
    } else {
        rebuildRows();
    }
    // The empty text and the session's rows and path exclude each other. The status line stays in
    // both cases.
    m_empty->setVisible(!m_model.hasSummary);
    m_rowBox->setVisible(m_model.hasSummary);
    m_path->setVisible(m_model.hasSummary);
    m_path->setText(m_model.path);
    m_path->setToolTip(m_model.pathToolTip);
    m_status->setText(m_model.statusText);
}

TranscriptSummaryModuleView::TranscriptSummaryModuleView(const SidebarModuleContext &context,
                                                         TranscriptCardKind kind)
    : SidebarModuleView(context), m_kind(kind)
{
    // Only the Codex card sets a title colour here; the other keeps the card's default.
    if (kind.source == AgentSessionSource::codex)
        card().setTitleColor(codexBlue());
    auto *observation = new ViewObservation(this, [this] {
        const auto summary = m_kind.summary(store());
        // Passing nullopt clears the subtitle when the project has no summary, so an earlier
        // session's id doesn't linger.
        card().setSubtitle(summary ? std::optional(transcriptSubtitle(*summary)) : std::nullopt);
    });
    observation->store(store(), kind.fields());
    observation->refreshNow();
}

QWidget *TranscriptSummaryModuleView::buildBody()
{
    // Falls back to the module's raw value when the context gives no height key.
    return new TranscriptSummaryBody(root(), m_kind, heightKey().value_or(rawValue(module())));
}

} // namespace qm
