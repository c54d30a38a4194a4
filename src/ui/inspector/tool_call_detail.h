#pragma once

// ToolCallDetail: the inspector's view of one tool call, on one card: the tool's name
// with its outcome, the call's detail in full, the agent that made it, when, in which
// folder, and a button that copies the name and detail. It keeps no state and ignores
// the inspector's search text.

#include "models/agent_context_models.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class SingleLineLabel;
class ThemeManager;

// The fixed system colours of the outcomes: green, red, yellow.
QColor toolCallDetailStatusColor(ToolCallStatus status);
// "Bash: ls -la".
QString toolCallDetailCopyText(const ToolCallTimelineEntry &entry);
// "Mar 5, 2025, 3:05:07 PM": the medium date and time, with seconds.
QString toolCallDetailTimeText(Date date, const QLocale &locale = QLocale());

class ToolCallDetail : public QWidget {
    Q_OBJECT
public:
    static constexpr int outerPadding = 8;
    static constexpr int cardPadding = 12;
    static constexpr double cornerRadius = 10;
    static constexpr int factLabelWidth = 60;

    ToolCallDetail(const ToolCallTimelineEntry &entry, DesktopActions &actions, const ThemeManager &theme,
                   QWidget *parent = nullptr);

    const ToolCallTimelineEntry &entry() const { return m_entry; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *badgeLabel() const { return m_badge; }
    QLabel *detailLabel() const { return m_detail; }
    QPushButton *copyButton() const { return m_copy; }
    // The value of the fact row ("Source", "Time", "CWD"); null when the row is absent.
    SingleLineLabel *factValue(const QString &label) const;
    // The card's fill: surface at 0.82 for a glass theme, 0.98 otherwise.
    QColor cardFillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Returns the fact's label.
    QLabel *addFact(QVBoxLayout *facts, const QString &label, const QString &value, const QColor *color);
    QRectF cardRect() const;

    ToolCallTimelineEntry m_entry;
    DesktopActions &m_actions;
    const ThemeManager &m_theme;
    QLabel *m_name;
    QLabel *m_badge;
    QLabel *m_detail = nullptr;
    QPushButton *m_copy;
};

} // namespace qm
