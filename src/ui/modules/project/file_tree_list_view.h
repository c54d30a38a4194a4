#pragma once

// The rows of the Files card: a list as tall as its rows (the card's body scrolls it),
// each row painted by FileTreeRowDelegate: indented 12 per level, a chevron column for
// directories (an empty one for files, so names line up), the item's symbol and its
// name. A click emits `entryClicked`, a right click `menuRequested`; rows take no
// selection and no keyboard focus.

#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>

namespace qm {

class FileTreeListModel;
class ThemeManager;
struct FileTreeEntry;

class FileTreeListView : public QListView {
    Q_OBJECT
public:
    static constexpr double indentPerLevel = 12;
    static constexpr double horizontalPadding = 4;
    static constexpr double verticalPadding = 2;
    static constexpr double chevronColumn = 10;
    static constexpr double chevronSize = 7;
    static constexpr double symbolColumn = 14;
    static constexpr double symbolSize = 10;
    static constexpr double itemSpacing = 4;

    FileTreeListView(FileTreeListModel &model, const ThemeManager &manager, QWidget *parent = nullptr);

    FileTreeListModel &fileModel() const { return m_model; }
    const ThemeManager &theme() const { return m_manager; }
    // The name's font (mono 11, monospaced while the file explorer's switch is on).
    const QFont &nameFont() const { return m_nameFont; }
    // A row's content height, and the row's pitch (content plus the theme's line spacing).
    double rowContentHeight() const;
    int rowPitch() const;
    // Reads the fonts and the line spacing again; relays the rows out when they changed.
    void restyle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void entryClicked(int row);
    void menuRequested(int row, const QPoint &globalPosition);

protected:
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    FileTreeListModel &m_model;
    const ThemeManager &m_manager;
    QFont m_nameFont;
    double m_lineSpacing = 0;
};

class FileTreeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FileTreeRowDelegate(FileTreeListView &view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    FileTreeListView &m_view;
};

} // namespace qm
