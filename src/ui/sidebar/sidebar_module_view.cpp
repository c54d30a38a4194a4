/*
 * Turns a module id into the widget-building object for its card, with a placeholder wherever no
 * real view can be had. Factories are stored by id first; makeView then looks one up with the
 * context's module and hands it the context. The view keeps that context, so its root state and
 * card must outlive it, and it reads its keys from the tab selected at the moment of the call.
 */
#include "ui/sidebar/sidebar_module_view.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/wrapped_label.h"
#include "ui/sidebar/sidebar_module_card_info.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QLabel>

namespace qm {

namespace {

// A module whose view does not exist yet: its card with one line.
class NotAvailableModuleView : public SidebarModuleView {
public:
    using SidebarModuleView::SidebarModuleView;

    QWidget *buildBody() override
    {
        auto *label = new WrappedLabel(notAvailableYetText);
        label->setObjectName(QStringLiteral("notAvailableYet"));
        label->setAccessibleName(notAvailableYetText);
        label->setWordWrap(true);
        setSidebarFont(label, SidebarFontStyle::display(11), root().theme());
        setSidebarTextColor(label, ThemeColor{ThemeColorRole::text3, 1}, root().theme());
        return label;
    }
};

} // namespace

SidebarModuleView::SidebarModuleView(const SidebarModuleContext &context) : m_context(context) {}

SidebarStore &SidebarModuleView::store() const
{
    return m_context.root.store();
}

// Looked up again on each call, so the key can change with the tab; where the tab has no card info
// for this module, the raw id serves as the key.
QString SidebarModuleView::collapseKey() const
{
    const auto card = sidebarModuleCardInfo(module(), root().values().selectedSidebarView);
    return card ? card->collapseKey : rawValue(module());
}

std::optional<QString> SidebarModuleView::heightKey() const
{
    const auto card = sidebarModuleCardInfo(module(), root().values().selectedSidebarView);
    return card ? card->heightKey : std::nullopt;
}

// A second registration under the same id replaces the first.
void SidebarModuleRegistry::registerModule(SidebarModuleID module, SidebarModuleViewFactory factory)
{
    m_factories[module] = std::move(factory);
}

void SidebarModuleRegistry::registerFooter(SidebarFooterFactory factory)
{
    m_footer = std::move(factory);
}

void SidebarModuleRegistry::registerGlobalSearchPane(GlobalSearchPaneFactory factory)
{
    m_globalSearchPane = std::move(factory);
}

// Never returns null: an id without an entry, an empty factory and a factory that returns null all
// end in the placeholder view.
SidebarModuleView *SidebarModuleRegistry::makeView(const SidebarModuleContext &context) const
{
    const auto it = m_factories.find(context.module);
    if (it != m_factories.end() && it->second) {
        if (SidebarModuleView *view = it->second(context))
            return view;
    }
    return new NotAvailableModuleView(context);
}

bool SidebarModuleRegistry::hasModule(SidebarModuleID module) const
{
    return m_factories.contains(module);
}

QWidget *SidebarModuleRegistry::makeFooter(SidebarRootState &root) const
{
    return m_footer ? m_footer(root) : nullptr;
}

const SidebarModuleRegistry &SidebarModuleRegistry::shared()
{
    // Filled in a local and then kept const, so callers only see the complete registry; the static
    // is initialised once, on the first call.
    static const SidebarModuleRegistry registry = [] {
        SidebarModuleRegistry r;
        registerSidebarModuleViews(r);
        return r;
    }();
    return registry;
}

} // namespace qm
