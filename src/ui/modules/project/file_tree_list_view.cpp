/*
 * Shows the file tree as a fixed-height list that never scrolls and leaves each row's drawing to a
 * delegate. The view owns the metrics: restyle() caches font and line spacing, rowPitch() derives
 * the row height from them, and both the view's size hint and the delegate use that pitch, so the
 * total height matches the rows drawn. Changes in row count or style call updateGeometry() to have
 * the surrounding layout ask again. Clicks and context menus leave as signals carrying a row
 * number.
 */
#include "ui/modules/project/file_tree_list_view.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/text_fitting.h"
#include "ui/modules/project/file_tree_list_model.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <cmath>

namespace qm {

FileTreeListView::FileTreeListView(FileTreeListModel &model, const ThemeManager &manager, QWidget *parent)
    : QListView(parent), m_model(model), m_manager(manager)
{
    setObjectName(QStringLiteral("fileTreeList"));
    setAccessibleName(QStringLiteral("Files"));
    setModel(&model);
    // setItemDelegate() doesn't take ownership; the delegate is freed with the view because its
    // constructor makes the view its parent.
    setItemDelegate(new FileTreeRowDelegate(*this));
    // The delegate gives the same size for each index, so measuring one row is enough.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a fixed vertical policy the layout takes the height from sizeHint(), which is why a
    // changed row count must be announced below.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The list is as tall as its rows: its height follows their count.
    const auto resize = [this] { updateGeometry(); };
    connect(&model, &QAbstractItemModel::modelReset, this, resize);
    connect(&model, &QAbstractItemModel::rowsInserted, this, resize);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, resize);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { emit entryClicked(index.row()); });
    // Sets the font and line spacing that the row height is computed from, which until now hold
    // their defaults.
    restyle();
}

double FileTreeListView::rowContentHeight() const
{
    const QFontMetricsF metrics(m_nameFont);
    // The taller of text and symbol counts, plus padding on both sides, rounded up: a font height
    // of 13.4 gives 17.4 and so 18.
    return std::ceil(std::max(metrics.height(), symbolSize) + 2 * verticalPadding);
}

int FileTreeListView::rowPitch() const
{
    // The line spacing is part of the pitch, and the cast drops its fraction: 18 plus 2.5 gives
    // 20.
    return int(rowContentHeight() + m_lineSpacing);
}

void FileTreeListView::restyle()
{
    const QFont font = sidebarFont(SidebarFontStyle::mono(11), this, m_manager);
    const double lineSpacing = m_manager.settings().lineSpacing;
    // Colours are read while painting, so if font and spacing are unchanged a repaint suffices and
    // the costlier relayout is skipped.
    if (font == m_nameFont && lineSpacing == m_lineSpacing) {
        viewport()->update();
        return;
    }
    m_nameFont = font;
    m_lineSpacing = lineSpacing;
    // Uniform rows keep their first measured size until the view is reset.
    reset();
    updateGeometry();
    viewport()->update();
}

QSize FileTreeListView::sizeHint() const
{
    // The width of 0 states no wish and leaves it to the layout. The height covers all rows: 30
    // rows at a pitch of 20 ask for 600.
    return QSize(0, rowPitch() * m_model.rowCount());
}

QSize FileTreeListView::minimumSizeHint() const
{
    // Equal to the size hint, so a layout can't squeeze the list below its rows, which it couldn't
    // scroll to.
    return sizeHint();
}

bool FileTreeListView::event(QEvent *event)
{
    // The font is looked up with this widget as context, so a new parent can change it just as a
    // change of the sidebar environment can. The event still goes on to the base class.
    if (event->type() == SidebarEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        restyle();
    return QListView::event(event);
}

void FileTreeListView::contextMenuEvent(QContextMenuEvent *event)
{
    // indexAt() expects viewport coordinates, so the global position is mapped there first. A
    // click beside the rows falls through to the default handling.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (!index.isValid())
        return QListView::contextMenuEvent(event);
    emit menuRequested(index.row(), event->globalPos());
}

void FileTreeListView::wheelEvent(QWheelEvent *event)
{
    // The list never scrolls itself: the card's body does.
    event->ignore();
}

FileTreeRowDelegate::FileTreeRowDelegate(FileTreeListView &view) : QStyledItemDelegate(&view), m_view(view) {}

QSize FileTreeRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(0, m_view.rowPitch());
}

void FileTreeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    using V = FileTreeListView;
    const FileTreeListModel &model = m_view.fileModel();
    const FileTreeEntry &entry = model.entry(index.row());
    const ThemeDefinition &theme = m_view.theme().current();
    // The rectangle is only as high as the content, not the full pitch, so the line spacing stays
    // as a gap at the bottom of the row.
    const QRectF row(option.rect.left(), option.rect.top(), option.rect.width(), m_view.rowContentHeight());
    const double middle = row.center().y();

    // The painter serves the other rows too, so its hint, font and pen are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // At depth 2 in a row starting at 0, x is 4 + 24 = 28. The chevron column ends at 38, the
    // symbol column runs from 42 to 56, and the name starts at 60.
    double x = row.left() + V::horizontalPadding + double(entry.depth) * V::indentPerLevel;
    if (entry.isDirectory) {
        const QString chevron = model.isExpanded(index.row()) ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
        const QRectF box(x + (V::chevronColumn - V::chevronSize) / 2, middle - V::chevronSize / 2, V::chevronSize,
                         V::chevronSize);
        SymbolIcon::paint(*painter, box, chevron, theme.text3);
    }
    x += V::chevronColumn + V::itemSpacing;
    const QRectF symbol(x + (V::symbolColumn - V::symbolSize) / 2, middle - V::symbolSize / 2, V::symbolSize,
                        V::symbolSize);
    if (entry.isDirectory)
        SymbolIcon::paint(*painter, symbol, QStringLiteral("folder.fill"), theme.green);
    else
        SymbolIcon::paint(*painter, symbol, index.data(FileTreeListModel::SymbolRole).toString(), theme.text2);
    x += V::symbolColumn + V::itemSpacing;

    const QFont &font = m_view.nameFont();
    // Deep nesting in a narrow sidebar can push x past the right edge. The room then becomes 0
    // rather than a negative width.
    const double room = std::max(0.0, row.right() - V::horizontalPadding - x);
    painter->setFont(font);
    painter->setPen(entry.isDirectory ? theme.text1 : theme.text2);
    painter->drawText(QRectF(x, row.top(), room, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      elidedLine(entry.name, font, room));
    painter->restore();
}

} // namespace qm
