/*
 * Shows the store's statuses as tiles in a grid of two columns inside a resizable area. The body's
 * constructor builds the grid and the tile pool, then an observation of the statuses runs
 * refresh(), which fills tile i from status i. The time ticker does not touch the tiles itself: it
 * asks the store to refresh its statuses, and the tiles follow through the observation.
 */
#include "ui/modules/project/status_module.h"

#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/relative_time_ticker.h"
#include "ui/kit/status_card.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/widget_row_pool.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

class StatusBody : public QWidget {
public:
    StatusBody(SidebarRootState &root, const QString &heightKey) : m_root(root)
    {
        setObjectName(QStringLiteral("statusBody"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *tiles = new QWidget;
        tiles->setObjectName(QStringLiteral("statusTiles"));
        auto *grid = new QGridLayout(tiles);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(6);
        // Equal stretch shares the spare width evenly between the two columns.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        grid->setAlignment(Qt::AlignTop);
        // A tile starts with an empty item and gets its real one in refresh(). Its place follows
        // from the index alone: 0 and 1 fill the first row, 3 goes to row 1, column 1, and 4 to
        // row 2, column 0.
        m_tiles.emplace(
            [this, tiles](qsizetype) { return new StatusCard(StatusItem{}, m_root.theme(), tiles); },
            [grid](StatusCard *tile, qsizetype index) { grid->addWidget(tile, int(index / 2), int(index % 2)); });
        ResizableModuleContentOptions options;
        options.defaultHeight = 180;
        options.minHeight = 120;
        options.maxHeight = 360;
        auto *list = resizableModuleContent(root, heightKey, options, tiles);
        list->setObjectName(QStringLiteral("statusList"));
        layout->addWidget(list);

        auto *observation = new ViewObservation(this, [this] { refresh(); });
        // The theme is not observed here; each tile is handed it on creation.
        observation->store(root.store(), {SidebarStoreField::Statuses});
        // Runs refresh(), so the pool has to exist by now.
        observation->refreshNow();
        // The store words the sync tile's age ("7m ago") when it rebuilds the tiles.
        root.relativeTimeTicker().follow(this, [&store = root.store()] { store.refreshStatuses(); });
    }

private:
    void refresh()
    {
        const QList<StatusItem> &statuses = m_root.store().dashboard().statuses;
        // Sizing the pool first makes the indices of tiles and statuses match; a tile kept from
        // before is simply overwritten.
        const QList<StatusCard *> &tiles = m_tiles->resize(statuses.size());
        for (qsizetype i = 0; i < tiles.size(); ++i)
            tiles[i]->setStatus(statuses[i]);
    }

    SidebarRootState &m_root;
    std::optional<WidgetRowPool<StatusCard>> m_tiles;
};

} // namespace

QWidget *StatusModuleView::buildBody()
{
    // The module's raw value stands in when the card has no height key of its own.
    return new StatusBody(root(), heightKey().value_or(rawValue(module())));
}

} // namespace qm
