#pragma once

// GitStatusFileRow: one changed file of the Git Status card, painted: the path with
// its folder part dim (giving way first, cut at its start) and its name bright; at the
// trailing end the added and removed line counts, or the status badge when there are
// none; under it, when the file has counts, the bar of its share of the largest file.
// A click opens the file's diff; a right click its menu (both the card's to decide).

#include "ui/modules/git_status_model.h"

#include <QtWidgets/QAbstractButton>

namespace qm {

class ThemeManager;

class GitStatusFileRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double horizontalInset = 7;
    static constexpr double verticalInset = 3;
    static constexpr double lineSpacing = 3;
    static constexpr double barHeight = 3;
    static constexpr double nameGap = 8;

    GitStatusFileRow(const ThemeManager &manager, QWidget *parent = nullptr);

    void setRow(const GitStatusFileRowModel &row);
    const GitStatusFileRowModel &row() const { return m_row; }
    // "docs/notes/plan.txt, +12 -3" or "docs/notes/plan.txt, Modified".
    QString accessibleText() const;

    // The parts as laid out at the present width: the folder and name shown, and the
    // bar's green and red widths (for tests and the painter).
    struct Layout {
        QString folder;
        QString name;
        double greenWidth = 0;
        double redWidth = 0;
    };
    Layout layoutNow() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void menuRequested(const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Fonts {
        QFont folder;
        QFont name;
        QFont counts;
        QFont badge;
    };
    void updateFonts();
    double firstLineHeight() const;
    double trailingWidth() const;
    double badgeHeight() const;

    const ThemeManager &m_manager;
    GitStatusFileRowModel m_row;
    Fonts m_fonts;
};

} // namespace qm
