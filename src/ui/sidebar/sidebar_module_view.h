#pragma once

// How a module puts its content into its card.
//
// The module list keeps one card per module id for the life of the panel (it reorders
// and hides cards, never rebuilds them). The card itself (title, collapse chevron and
// key, text size, header menu, removal and reordering) belongs to the sidebar; the
// module supplies a SidebarModuleView, made once when its card is made:
//
//     class GitStatusModuleView : public SidebarModuleView {
//     public:
//         explicit GitStatusModuleView(const SidebarModuleContext &context) : SidebarModuleView(context)
//         {
//             // The header's subtitle, kept current while the card exists (also collapsed).
//             auto *observation = new ViewObservation(this, [this] { card().setSubtitle(subtitle()); });
//             observation->store(store(), {SidebarStoreField::TmuxGitBranch});
//             observation->refreshNow();
//         }
//         // Built each time the card opens (and is shown); deleted when it collapses.
//         QWidget *buildBody() override { return new GitStatusBody(root()); }
//     };
//
// and registers it by id in registerSidebarModuleViews (ui/sidebar/sidebar_module_views.cpp):
//
//     registry.registerModule(SidebarModuleID::gitStatus,
//                             [](const SidebarModuleContext &c) { return new GitStatusModuleView(c); });
//
// An id without a registered view draws its card with the body "Not available yet.".
// Bodies observe what they read with ViewObservation (ui/kit/view_observation.h),
// set their fonts with setSidebarFont (ui/kit/sidebar_fonts.h) so that the module's
// text size applies, and put a resizable body in with resizableModuleContent
// (ui/sidebar/sidebar_module_heights.h).

#include "models/sidebar_module_id.h"
#include "ui/sidebar/sidebar_overlay_host.h"

#include <QtCore/QObject>
#include <functional>
#include <map>
#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace qm {

class SidebarRootState;
class SidebarSection;
class SidebarStore;

struct SidebarModuleContext {
    SidebarModuleID module;
    SidebarRootState &root;
    // The card the view fills: set its subtitle and title colour, never its collapse.
    SidebarSection &card;
};

class SidebarModuleView : public QObject {
    Q_OBJECT
public:
    explicit SidebarModuleView(const SidebarModuleContext &context);

    // The card's body, built while the card is expanded and shown; the card owns it.
    virtual QWidget *buildBody() = 0;

    SidebarModuleID module() const { return m_context.module; }
    SidebarRootState &root() const { return m_context.root; }
    SidebarSection &card() const { return m_context.card; }
    SidebarStore &store() const;
    // The card's collapse key and, for a resizable body, its height key on the tab
    // shown now.
    QString collapseKey() const;
    std::optional<QString> heightKey() const;

private:
    SidebarModuleContext m_context;
};

using SidebarModuleViewFactory = std::function<SidebarModuleView *(const SidebarModuleContext &context)>;
// The row after the modules; null for none.
using SidebarFooterFactory = std::function<QWidget *(SidebarRootState &root)>;

// The module views by id, and the footer.
class SidebarModuleRegistry {
public:
    void registerModule(SidebarModuleID module, SidebarModuleViewFactory factory);
    void registerFooter(SidebarFooterFactory factory);
    // The pane the header's search button opens over the modules.
    void registerGlobalSearchPane(GlobalSearchPaneFactory factory);

    // The registered view, else the "Not available yet." one.
    SidebarModuleView *makeView(const SidebarModuleContext &context) const;
    bool hasModule(SidebarModuleID module) const;
    QWidget *makeFooter(SidebarRootState &root) const;
    // None until registered.
    const GlobalSearchPaneFactory &globalSearchPane() const { return m_globalSearchPane; }

    // The application's: filled once by registerSidebarModuleViews.
    static const SidebarModuleRegistry &shared();

private:
    std::map<SidebarModuleID, SidebarModuleViewFactory> m_factories;
    SidebarFooterFactory m_footer;
    GlobalSearchPaneFactory m_globalSearchPane;
};

// Registers every module view that exists (ui/sidebar/sidebar_module_views.cpp).
void registerSidebarModuleViews(SidebarModuleRegistry &registry);

// The placeholder of a module whose view does not exist yet.
inline const QString notAvailableYetText = QStringLiteral("Not available yet.");

} // namespace qm
