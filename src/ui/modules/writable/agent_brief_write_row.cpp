/*
 * Builds the whole row in the constructor from one audit entry: a top line of badges, time and
 * writer, then the summary, then the length. The texts are set once and there is no setter, so
 * another entry needs another row. After construction only colours and fonts follow the theme; the
 * writer's colour does so through a lambda of its own, which reads the row's copy of the entry.
 */
#include "ui/modules/writable/agent_brief_write_row.h"

#include "base/sidebar_display_texts.h"
#include "ui/kit/agent_colors.h"
#include "ui/kit/module_metadata_badge.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/writable/agent_brief_model.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// Plain text is forced because QLabel otherwise guesses the format, and a text that looks like
// markup would be drawn as rich text. The colour is left to the caller.
QLabel *monoLabel(const QString &text, QFont::Weight weight, const ThemeManager &manager, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    setSidebarFont(label, SidebarFontStyle::mono(9, weight), manager);
    return label;
}

} // namespace

AgentBriefWriteRow::AgentBriefWriteRow(const AgentEditableModuleAuditEntry &entry, Date now,
                                       const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_entry(entry)
{
    setObjectName(QStringLiteral("recentWriteRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(3);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    const ThemeColor badgeTint{ThemeColorRole::text2, 1};
    auto *revision = new ModuleMetadataBadge(QStringLiteral("r") + QString::number(entry.revision), badgeTint, manager, this);
    revision->setObjectName(QStringLiteral("recentWriteRevision"));
    top->addWidget(revision, 0, Qt::AlignVCenter);
    auto *action = new ModuleMetadataBadge(AgentBrief::actionLabel(entry.action), badgeTint, manager, this);
    action->setObjectName(QStringLiteral("recentWriteAction"));
    top->addWidget(action, 0, Qt::AlignVCenter);
    // The time is worded against the now passed in and is not worded again, so it stays as it was
    // when the row was made.
    auto *time = monoLabel(absoluteTimestampText(entry.timestamp, now), QFont::Normal, manager, this);
    time->setObjectName(QStringLiteral("recentWriteTime"));
    setSidebarTextColor(time, ThemeColor{ThemeColorRole::text3, 1}, manager);
    top->addWidget(time, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the badges and time at the left and the
    // writer at the right edge.
    top->addStretch(1);
    m_writer = monoLabel(AgentBrief::writerName(entry.writer.source), QFont::Medium, manager, this);
    m_writer->setObjectName(QStringLiteral("recentWriteWriter"));
    top->addWidget(m_writer, 0, Qt::AlignVCenter);
    column->addLayout(top);

    m_summary = new WrappedLabel(entry.summary, this);
    m_summary->setObjectName(QStringLiteral("recentWriteSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    setSidebarFont(m_summary, SidebarFontStyle::display(10), manager);
    setSidebarTextColor(m_summary, ThemeColor{ThemeColorRole::text2, 1}, manager);
    column->addWidget(m_summary);

    m_length = monoLabel(QString::number(entry.contentLength) + QStringLiteral(" chars"), QFont::Normal, manager, this);
    m_length->setObjectName(QStringLiteral("recentWriteLength"));
    setSidebarTextColor(m_length, ThemeColor{ThemeColorRole::text3, 1}, manager);
    column->addWidget(m_length);

    // The writer's colour is fixed for the agents and the theme's for the user.
    const auto colourWriter = [this, &manager] {
        // Starting from the label's present palette keeps its other roles; only WindowText, which
        // a QLabel draws its text with, is replaced.
        QPalette palette = m_writer->palette();
        palette.setColor(QPalette::WindowText, agentSourceTextColor(m_entry.writer.source, manager.current()));
        m_writer->setPalette(palette);
    };
    colourWriter();
    // The row is the connection's context, so the connection ends with the row and the lambda
    // can't reach a deleted label.
    connect(&manager, &ThemeManager::currentChanged, this, colourWriter);
}

} // namespace qm
