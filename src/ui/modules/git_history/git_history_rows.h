#pragma once

// The two kinds of lines of the Git History card. A commit row is a button over the
// whole line: the graph and the short date (when it shows its own), the message cut to
// one line, and the 7-character hash at the trailing edge (when it does not), inset 8
// by 4, on a rounded hover fill while the panel's hovered row is its own. A day header
// is the day's label with the count of its commits over a faint rule.

#include "ui/modules/git_history/git_history_model.h"

#include <QtWidgets/QAbstractButton>

namespace qm {

class TextRunLine;
class ThemeManager;

class GitHistoryCommitRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int horizontalInset = 8;
    static constexpr int verticalInset = 4;
    static constexpr double hoverCornerRadius = 7;

    GitHistoryCommitRow(const ThemeManager &manager, QWidget *parent = nullptr);

    void setLine(qint64 index, const ParsedGitLine &line, bool showsDate);
    void setHovered(bool hovered);
    qint64 index() const { return m_index; }
    bool isHovered() const { return m_hovered; }
    TextRunLine *line() const { return m_line; }

signals:
    void pointerEntered(qint64 index);
    void pointerLeft(qint64 index);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    TextRunLine *m_line;
    qint64 m_index = -1;
    bool m_hovered = false;
};

class GitHistoryDayHeader : public QWidget {
    Q_OBJECT
public:
    explicit GitHistoryDayHeader(const ThemeManager &manager, QWidget *parent = nullptr);

    void setHeader(const QString &label, qsizetype count, bool isFirst);
    TextRunLine *line() const { return m_line; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    TextRunLine *m_line;
};

} // namespace qm
