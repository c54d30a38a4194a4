#pragma once

// The popup a hero cell of the Since Last Focus card opens: the metric's title, the
// times of the two focuses, and what lies behind the count (activity groups, or one
// sentence when there is nothing). 320 wide plus 12 of padding on each side, placed
// with its arrow at the cell's top edge (below the cell when there is no room above).
// A click outside closes it; one on its own cell closes it without reopening it.

#include "ui/modules/since_last_focus/since_last_focus_model.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class TextRunLine;
class ThemeManager;

class SinceLastFocusPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 320;
    static constexpr int padding = 12;
    static constexpr int arrowHeight = 8;

    // `anchor` is the cell; the popover's fonts follow its text size.
    SinceLastFocusPopover(const SinceLastFocusSummary &summary, SinceLastFocusPopoverKind kind, Date now,
                          QWidget *anchor, const ThemeManager &manager);

    SinceLastFocusPopoverKind kind() const { return m_kind; }
    const SinceLastFocusSummary &summary() const { return m_summary; }
    // Shows another summary of the same kind in place, staying open where it is.
    void setSummary(const SinceLastFocusSummary &summary, Date now);
    QLabel *titleLabel() const { return m_title; }
    TextRunLine *timesLine() const { return m_times; }
    // Null when the body lists activity.
    QWidget *emptyState() const { return m_empty; }
    // Places itself at the anchor and shows.
    void popUp();
    bool pointsDown() const { return m_pointsDown; }

signals:
    void fileClicked(const FocusGitActivity &file);
    // Hidden by a click elsewhere, Escape or the card.
    void dismissed(qm::SinceLastFocusPopoverKind kind);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fill(const SinceLastFocusSummary &summary, Date now);
    void place();
    void applyMask();
    QRectF bodyRect() const;

    const ThemeManager &m_manager;
    SinceLastFocusPopoverKind m_kind;
    QPointer<QWidget> m_anchor;
    QLabel *m_title;
    TextRunLine *m_times;
    QWidget *m_body;
    QWidget *m_empty = nullptr;
    SinceLastFocusSummary m_summary;
    bool m_pointsDown = true;
    double m_arrowX = 0;
};

} // namespace qm
