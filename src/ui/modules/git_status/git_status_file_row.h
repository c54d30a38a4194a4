#pragma once

// GitStatusFileRow: one changed file of the Git Status card, painted: the path with
// its folder part dim (giving way first, cut at its start) and its name bright; at the
// trailing end the added and removed line counts, or the status badge when there are
// none; under it, when the file has counts, the bar of its share of the largest file.
// A click opens the file's diff; a right click its menu (both the card's to decide).

#include "ui/modules/git_status/git_status_model.h"

#include <QtGui/QStaticText>
#include <QtWidgets/QAbstractButton>
#include <optional>

namespace qm {

class ThemeManager;

// The fonts of a row, the same for every row of a card: its body works them out once.
struct GitStatusFileRowFonts {
    QFont folder;
    QFont name;
    QFont counts;
    QFont badge;

    // The fonts in `context`'s sidebar environment.
    static GitStatusFileRowFonts in(const QWidget *context, const ThemeManager &manager);
    bool operator==(const GitStatusFileRowFonts &) const = default;
};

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
    void setFonts(const GitStatusFileRowFonts &fonts);
    const GitStatusFileRowModel &row() const { return m_row; }
    // "docs/notes/plan.txt, +12 -3" or "docs/notes/plan.txt, Modified".
    QString accessibleText() const;

    // The parts as laid out at the present width: the folder and name shown, and the
    // bar's green and red widths.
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
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the row's texts measure with its fonts, worked out once per row and fonts.
    struct Measures {
        double lineHeight = 0;
        double badgeHeight = 0;
        double trailingWidth = 0;
        QStaticText additions;
        QStaticText deletions;
        QStaticText badge;
    };
    // The path as cut for the present width, shaped once per width.
    struct Fitted {
        int width = -1;
        Layout layout;
        QStaticText folder;
        QStaticText name;
        double folderWidth = 0;
    };
    const Measures &measures() const;
    const Fitted &fitted() const;
    void invalidate();

    const ThemeManager &m_manager;
    GitStatusFileRowModel m_row;
    GitStatusFileRowFonts m_fonts;
    mutable std::optional<Measures> m_measures;
    mutable Fitted m_fitted;
};

} // namespace qm
