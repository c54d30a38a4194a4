#pragma once

// GlobalProjectRow: one project of the Git Activity card. Its header is a button
// (painted: name and last focus, commits and changed lines or the working tree, the
// focus pill and bar; under the Dirty filter the three-line dirty-files header) whose
// click expands or collapses the row and whose right click offers to hide the project
// or edit the visibility; while expanded the row is tinted and shows the project's
// detail under the header. Rows are kept by project path and updated in place.

#include "ui/modules/git_activity/git_activity_model.h"

#include <QtWidgets/QAbstractButton>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class GlobalProjectDetail;
class SidebarRootState;
class ThemeManager;

// The header's fonts, the same for every row of a card: the body works them out once.
struct GlobalProjectRowFonts {
    QFont name;
    QFont last;
    QFont commits;
    QFont change;
    QFont pill;
    QFont dirtyTitle;
    QFont dirtyLine;

    static GlobalProjectRowFonts in(const QWidget *context, const ThemeManager &manager);
    bool operator==(const GlobalProjectRowFonts &) const = default;
};

class GlobalProjectRowHeader : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double trailingPadding = 10;
    static constexpr double barHeight = 4;
    static constexpr double barGap = 2;

    GlobalProjectRowHeader(const ThemeManager &manager, QWidget *parent = nullptr);

    void setRow(const GlobalProjectRowModel &row, bool expanded);
    void setFonts(const GlobalProjectRowFonts &fonts);
    const GlobalProjectRowModel &row() const { return m_row; }
    bool isExpanded() const { return m_expanded; }
    // The focus bar's fill width at the present width; none without a bar.
    std::optional<double> focusFillWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void menuRequested(const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    double contentHeight() const;
    void paintStandard(QPainter &painter, double width) const;
    void paintDirty(QPainter &painter, double width) const;
    void paintChevron(QPainter &painter, const QRectF &rect) const;

    const ThemeManager &m_manager;
    GlobalProjectRowModel m_row;
    GlobalProjectRowFonts m_fonts;
    bool m_expanded = false;
};

class GlobalProjectRow : public QWidget {
    Q_OBJECT
public:
    GlobalProjectRow(SidebarRootState &root, QWidget *parent = nullptr);

    // The detail model is worked out only while the row is expanded.
    void setRow(const GlobalProjectRowModel &row, const GlobalProjectRowFonts &fonts, bool expanded,
                const std::function<GlobalProjectDetailModel()> &detail);
    const QString &projectPath() const { return m_header->row().projectPath; }
    GlobalProjectRowHeader *header() const { return m_header; }
    // Null while collapsed.
    GlobalProjectDetail *detail() const { return m_detail; }

signals:
    void toggled(const QString &projectPath);
    void hideRequested(const QString &projectPath);
    void editVisibilityRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showMenu(const QPoint &globalPosition);

    SidebarRootState &m_root;
    QVBoxLayout *m_layout;
    GlobalProjectRowHeader *m_header;
    GlobalProjectDetail *m_detail = nullptr;
};

} // namespace qm
