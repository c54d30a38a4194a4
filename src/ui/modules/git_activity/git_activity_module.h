#pragma once

// The Git Activity card: what happened across the projects of the live sessions in the
// chosen period. The header's subtitle counts the listed projects (kept current also
// while the card is collapsed); the body is GitActivityBody. The card also presents the
// project visibility editor whenever the panel asks for it.

#include "base/date.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <functional>

namespace qm {

class SidebarRootState;

// Where the card's window buttons go and what time it counts from.
struct GitActivityCardServices {
    std::function<void()> showHistory;
    // Empty: "Share" does nothing.
    std::function<void()> showShareCard;
    std::function<Date()> now;

    // The application's History and Share Activity windows (nothing opens before
    // start-up made their controllers) and the clock.
    static GitActivityCardServices standard();
};

// "3 projects", "3 of 4 projects", or none without rows.
std::optional<QString> gitActivitySubtitle(const SidebarRootState &root);

class GitActivityModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    GitActivityModuleView(const SidebarModuleContext &context, GitActivityCardServices services);

    QWidget *buildBody() override;

private:
    GitActivityCardServices m_services;
};

} // namespace qm
