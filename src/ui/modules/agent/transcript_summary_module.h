#pragma once

// The Claude Code and Codex cards: the agent's latest session in the focused project,
// as label and value rows, the transcript's path and the reader's status. The subtitle
// is the session id's end (kept current also while the card is collapsed).

#include "store/sidebar_store_field.h"
#include "ui/modules/agent/transcript_summary_model.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class InfoRow;
class SidebarStore;
class ResizableSidebarModuleContent;
class SingleLineLabel;

// Which agent's session a card shows.
struct TranscriptCardKind {
    AgentSessionSource source = AgentSessionSource::claudeCode;

    // "claude" or "codex".
    QString sourceLabel() const;
    std::optional<AgentTranscriptSummary> summary(const SidebarStore &store) const;
    QString statusText(const SidebarStore &store) const;
    SidebarStoreFields fields() const;
    // The model for the store's values now.
    TranscriptSummaryModel model(const SidebarStore &store) const;
};

class TranscriptSummaryBody : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultHeight = 150;
    static constexpr double minHeight = 110;
    static constexpr double maxHeight = 320;

    TranscriptSummaryBody(SidebarRootState &root, TranscriptCardKind kind, const QString &heightKey,
                          QWidget *parent = nullptr);

    ResizableSidebarModuleContent *resizable() const { return m_resizable; }
    QLabel *emptyLabel() const { return m_empty; }
    const QList<InfoRow *> &infoRows() const { return m_rows; }
    SingleLineLabel *pathLine() const { return m_path; }
    SingleLineLabel *statusLine() const { return m_status; }

private:
    void refresh();
    void rebuildRows();

    SidebarRootState &m_root;
    const TranscriptCardKind m_kind;
    TranscriptSummaryModel m_model;
    bool m_drawn = false;
    ResizableSidebarModuleContent *m_resizable;
    QVBoxLayout *m_column;
    QLabel *m_empty;
    QWidget *m_rowBox;
    QVBoxLayout *m_rowLayout;
    QList<InfoRow *> m_rows;
    SingleLineLabel *m_path;
    SingleLineLabel *m_status;
};

class TranscriptSummaryModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    TranscriptSummaryModuleView(const SidebarModuleContext &context, TranscriptCardKind kind);

    QWidget *buildBody() override;

private:
    const TranscriptCardKind m_kind;
};

} // namespace qm
