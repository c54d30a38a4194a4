#pragma once

// The small controls of the Git Activity card: the capsule chips that choose a date
// range, a filter or a sort mode (and the History and Share buttons, which look like
// them), a labelled row of chips, and the strip of date ranges with History and
// Share. Narrow side panels (below 300 wide) stack a row's label over its chips and
// put History and Share on a line of their own.

#include "models/global_project_choices.h"
#include "ui/kit/sidebar_fonts.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>
#include <functional>

QT_BEGIN_NAMESPACE
class QBoxLayout;
class QHBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SingleLineLabel;
class ThemeManager;

// A capsule button with a one-line title that shrinks before it is cut.
class GlobalActivityChip : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style {
        // A date range: semibold text1 on the surface while selected, medium text3 on nothing otherwise.
        range,
        // A filter or sort mode: the same, on the input background while selected.
        mode,
        // History and Share: medium text2 on the surface at 80 %.
        action,
    };
    static constexpr double horizontalPadding = 8;
    static constexpr double verticalPadding = 3;

    GlobalActivityChip(const QString &title, Style style, const ThemeManager &manager, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    Style chipStyle() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    SidebarFontStyle fontStyle() const;
    double minimumScale() const;

    Style m_style;
    const ThemeManager &m_manager;
    bool m_selected = false;
};

// "Filter" or "Sort" with its chips on a capsule of the surface at 55 %.
class GlobalProjectControlRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideLabelWidth = 34;

    GlobalProjectControlRow(const QString &title, const QList<GlobalActivityChip *> &chips,
                            const ThemeManager &manager, QWidget *parent = nullptr);

    // Narrow: the label above the chips; otherwise beside them in a 34-wide column.
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }
    SingleLineLabel *label() const { return m_label; }
    QWidget *chipCapsule() const { return m_capsule; }

private:
    QBoxLayout *m_layout;
    SingleLineLabel *m_label;
    QWidget *m_capsule;
    bool m_narrow = false;
};

// The three date ranges, then History and Share.
class GlobalProjectDateControls : public QWidget {
    Q_OBJECT
public:
    GlobalProjectDateControls(const ThemeManager &manager, QWidget *parent = nullptr);

    void setSelectedRange(GlobalProjectDateRange range);
    // Narrow: History and Share on a second line, 4 below the ranges.
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }
    const QList<GlobalActivityChip *> &rangeChips() const { return m_ranges; }
    GlobalActivityChip *historyButton() const { return m_history; }
    GlobalActivityChip *shareButton() const { return m_share; }

signals:
    void rangeClicked(qm::GlobalProjectDateRange range);
    void historyClicked();
    void shareClicked();

private:
    QHBoxLayout *m_first;
    QHBoxLayout *m_second;
    QList<GlobalActivityChip *> m_ranges;
    GlobalActivityChip *m_history;
    GlobalActivityChip *m_share;
    bool m_narrow = false;
};

} // namespace qm
