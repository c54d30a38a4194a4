/*
 * Shows a list whose rows are measured and drawn by a painter object, while the model holds just
 * the row identities and texts. The view never scrolls by itself: it fixes its height to the sum
 * of its row heights, so that sum must be renewed whenever the rows, the fonts or the width
 * change. Environment and theme changes go through restyle(), which updates the painter before
 * anything is measured. Mouse handling bypasses the list view's own and reports a click when press
 * and release fall on the same row.
 */
#include "ui/kit/sidebar_row_list_view.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/view_observation.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyledItemDelegate>

namespace qm {

constexpr double kPressedOpacity = 0.5;

class SidebarRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const QList<SidebarRowListView::Row> &rows() const { return m_rows; }

    // Compares before resetting, because a reset makes the view drop its layout and start over.
    // Equal rows lead only to a repaint, which is needed since the painter may draw from data the
    // rows do not carry.
    void setRows(const QList<SidebarRowListView::Row> &rows)
    {
        if (rows == m_rows) {
            // Same rows, new data in the painter: repaint them where they are.
            if (!m_rows.isEmpty())
                emit dataChanged(index(0), index(int(m_rows.size()) - 1));
            return;
        }
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    // A valid parent is a row, and rows have no children in a flat list.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const SidebarRowListView::Row &row = m_rows[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return row.accessibleText;
        // An empty variant tells Qt that there is no tooltip to show.
        case Qt::ToolTipRole: return row.toolTip.isEmpty() ? QVariant() : QVariant(row.toolTip);
        default: return {};
        }
    }

private:
    QList<SidebarRowListView::Row> m_rows;
};

namespace {

class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(SidebarRowListView *view) : QStyledItemDelegate(view), m_view(view) {}

    // Uses the viewport's width, as updateHeight does, so that the laid-out rows add up to the
    // height the view is fixed to.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int width = m_view->viewport()->width();
        return QSize(width, m_view->painter().rowHeight(index.row(), width));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The painter goes on to the next row, so the opacity and whatever paintRow changes must
        // be undone.
        painter->save();
        if (m_view->pressedRow() == index.row())
            painter->setOpacity(painter->opacity() * kPressedOpacity);
        m_view->painter().paintRow(*painter, option.rect, index.row());
        painter->restore();
    }

private:
    SidebarRowListView *m_view;
};

} // namespace

SidebarRowListView::SidebarRowListView(std::unique_ptr<SidebarRowPainter> painter, const ThemeManager &theme,
                                       QWidget *parent)
    : QListView(parent), m_theme(theme), m_painter(std::move(painter)), m_model(new SidebarRowModel(this))
{
    setFrameShape(QFrame::NoFrame);
    // There is nothing to scroll, as the view is as tall as its rows.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    // Rows may differ in height; with uniform sizes Qt would measure one and use it for the rest.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    transparent.setColor(QPalette::Window, Qt::transparent);
    setPalette(transparent);
    setItemDelegate(new RowDelegate(this));
    setModel(m_model);

    auto *observation = new ViewObservation(this, [this] { restyle(); });
    observation->theme(theme);
    // Remembered so that the first Show can tell whether the surroundings have changed since
    // construction. The painter is styled here as well, because a row height may be asked for
    // before any change event arrives.
    m_styledEnvironment = styledEnvironment();
    m_painter->restyle(this, m_theme);
}

SidebarRowListView::~SidebarRowListView() = default;

void SidebarRowListView::setRows(const QList<Row> &rows)
{
    m_model->setRows(rows);
    // Runs for unchanged rows too, since new data in the painter can alter their heights.
    updateHeight();
}

const QList<SidebarRowListView::Row> &SidebarRowListView::rows() const
{
    return m_model->rows();
}

qsizetype SidebarRowListView::rowCount() const
{
    return m_model->rows().size();
}

// Takes viewport coordinates, which is what mouse and context menu events of a scroll area carry.
// A point below the last row gives no row.
std::optional<int> SidebarRowListView::rowAt(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    return index.isValid() ? std::optional(index.row()) : std::nullopt;
}

QRect SidebarRowListView::rowRect(int row) const
{
    return visualRect(m_model->index(row));
}

// The two environment values whose change calls for a restyle on Show; the header menu plays no
// part in the rows.
std::pair<double, std::optional<QuillmarshMonospaceScope>> SidebarRowListView::styledEnvironment() const
{
    const SidebarEnvironmentValues values = SidebarEnvironment::values(this);
    return {values.effectiveTextSize(), values.monospaceScope};
}

void SidebarRowListView::restyle()
{
    m_styledEnvironment = styledEnvironment();
    // Comes before the layout and updateHeight, which both ask the painter for heights in the new
    // fonts.
    m_painter->restyle(this, m_theme);
    // Row heights follow the fonts: measure and lay the rows out again.
    scheduleDelayedItemsLayout();
    updateHeight();
    viewport()->update();
}

void SidebarRowListView::updateHeight()
{
    const int width = viewport()->width();
    int height = 0;
    for (int row = 0, count = int(rowCount()); row < count; ++row)
        height += m_painter->rowHeight(row, width);
    // The maximum is checked as well, to know that the height was really fixed: an empty list sums
    // to 0, but a widget never fixed still has Qt's large default maximum and must go on.
    if (height == m_contentHeight && maximumHeight() == height)
        return;
    // Stored before the height is fixed, because the resize this causes can lead back here through
    // resizeEvent.
    m_contentHeight = height;
    setFixedHeight(height);
    updateGeometry();
}

QSize SidebarRowListView::sizeHint() const
{
    return QSize(QListView::sizeHint().width(), m_contentHeight);
}

QSize SidebarRowListView::minimumSizeHint() const
{
    return QSize(0, m_contentHeight);
}

bool SidebarRowListView::event(QEvent *event)
{
    if (event->type() == SidebarEnvironment::changeEventType())
        restyle();
    // A list built before its body came under the card learns the card's text size here.
    if (event->type() == QEvent::Show && styledEnvironment() != m_styledEnvironment)
        restyle();
    return QListView::event(event);
}

void SidebarRowListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Rows that wrap are as tall as the new width makes them.
    updateHeight();
}

// The base class is not called, so its selection and drag handling do not start. Other buttons are
// ignored and pass to the parent. A press outside the rows stores no row, and the release then
// does nothing.
void SidebarRowListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressedRow = rowAt(event->position().toPoint());
    if (m_pressedRow)
        viewport()->update(rowRect(*m_pressedRow));
    event->accept();
}

// Swallows moves so that the base class cannot act on them. The pressed row stays highlighted even
// when the mouse leaves it.
void SidebarRowListView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void SidebarRowListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Cleared before the repaint and the signal, so the row is drawn normally again and a slot
    // finds no press pending. The signal comes last, as its slots may replace the rows.
    const std::optional<int> pressed = std::exchange(m_pressedRow, std::nullopt);
    if (!pressed)
        return;
    viewport()->update(rowRect(*pressed));
    // A release outside the rows gives an empty optional, which differs from the pressed row, so
    // dragging away cancels the click.
    if (rowAt(event->position().toPoint()) == pressed)
        emit rowClicked(*pressed);
}

// Qt delivers press, release, double click, release; treating the third as a press makes
// rowClicked fire twice.
void SidebarRowListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is a click of its own, as a button takes it.
    mousePressEvent(event);
}

// The row is found with the local position, while the signal carries the global one, in which
// menus are placed. Outside the rows the event passes to the parent.
void SidebarRowListView::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<int> row = rowAt(event->pos());
    if (!row) {
        event->ignore();
        return;
    }
    event->accept();
    emit rowMenuRequested(*row, event->globalPos());
}

} // namespace qm
