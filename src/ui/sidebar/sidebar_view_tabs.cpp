/*
 * Builds the row of view tabs and keeps it in step with the panel's state. A click does not mark
 * its own button: it passes the mode to the root state, and refresh then reads the selected view
 * back and sets each button from it, so the root state stays the one source of the selection. The
 * same refresh runs when the observation reports a change, and it picks the spacing for the
 * current width as well. The tab map has to be filled before the first refresh, which walks it.
 */
#include "ui/sidebar/sidebar_view_tabs.h"

#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/view_observation.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>

namespace qm {

namespace {

constexpr double kSymbolSize = 14;
constexpr int kLabelPadding = 6;

// One tab: its symbol centred in an equal share of the row, on the selected fill.
class ViewTabButton : public QAbstractButton {
public:
    // Holds the theme manager by reference, so the manager must outlive the button. The current
    // theme is looked up again at each paint.
    ViewTabButton(SidebarViewMode mode, const ThemeManager &theme, QWidget *parent)
        : QAbstractButton(parent), m_mode(mode), m_theme(theme)
    {
        setObjectName(QStringLiteral("viewTab:") + rawValue(mode));
        setAccessibleName(title(mode));
        setToolTip(title(mode));
        // A click on a tab leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        // The tabs have equal size hints and all expand, which is what gives them equal widths.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected)
    {
        // refresh calls this for each tab on any observed change, so an unchanged tab skips the
        // repaint.
        if (selected == m_selected)
            return;
        m_selected = selected;
        setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
        update();
    }

    // 14 for the symbol plus 6 above and below makes a tab 26 high.
    QSize sizeHint() const override { return QSize(int(kSymbolSize), int(kSymbolSize) + 2 * kLabelPadding); }
    QSize minimumSizeHint() const override { return QSize(int(kSymbolSize), sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeDefinition &theme = m_theme.current();
        if (isDown())
            painter.setOpacity(0.5);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.surface);
            painter.drawRoundedRect(QRectF(rect()), 7, 7);
        }
        // In a tab 60 by 26 the centre is (30, 13), so the symbol starts at (23, 6).
        const QRectF symbol(QRectF(rect()).center() - QPointF(kSymbolSize / 2, kSymbolSize / 2),
                            QSizeF(kSymbolSize, kSymbolSize));
        SymbolIcon::paint(painter, symbol, symbolName(m_mode), m_selected ? theme.text1 : theme.text3);
    }

    bool hitButton(const QPoint &position) const override { return rect().contains(position); }

private:
    const SidebarViewMode m_mode;
    const ThemeManager &m_theme;
    bool m_selected = false;
};

} // namespace

SidebarViewTabsMetrics SidebarViewTabsMetrics::forCompact(bool compact)
{
    return compact ? SidebarViewTabsMetrics{4, 10, 5, 7} : SidebarViewTabsMetrics{6, 14, 8, 10};
}

SidebarViewTabs::SidebarViewTabs(SidebarRootState &root, QWidget *parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("viewTabs"));
    setAccessibleName(QStringLiteral("Views"));
    m_layout = new QHBoxLayout(this);
    for (SidebarViewMode mode : kAllSidebarViewModes) {
        auto *button = new ViewTabButton(mode, root.theme(), this);
        // The mode is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, mode] {
            m_root.selectView(mode);
            refresh();
        });
        m_layout->addWidget(button);
        m_tabs[mode] = button;
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    // The widths are watched because the compact choice in refresh depends on them.
    observation
        ->store(root.store(), {SidebarStoreField::LeftSidebarWidth, SidebarStoreField::RightSidebarWidth})
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::SelectedSidebarView})
        .theme(root.theme());
    observation->refreshNow();
}

bool SidebarViewTabs::isSelected(SidebarViewMode mode) const
{
    // The cast holds because the constructor puts nothing but ViewTabButton objects in the map;
    // at() throws for a mode without a tab.
    return static_cast<const ViewTabButton *>(m_tabs.at(mode))->isSelected();
}

void SidebarViewTabs::refresh()
{
    m_metrics = SidebarViewTabsMetrics::forCompact(m_root.isCompactWidth());
    m_layout->setSpacing(m_metrics.spacing);
    m_layout->setContentsMargins(m_metrics.horizontalPadding, m_metrics.topPadding, m_metrics.horizontalPadding,
                                 m_metrics.bottomPadding);
    const SidebarViewMode selected = m_root.values().selectedSidebarView;
    for (const auto &[mode, button] : m_tabs)
        static_cast<ViewTabButton *>(button)->setSelected(mode == selected);
}

} // namespace qm
