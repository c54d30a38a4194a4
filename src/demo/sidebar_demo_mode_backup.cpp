/*
 * Expands the field list three ways: as a sum that checks its length, as copies out of the full
 * record and as moves into it, so a newly listed field needs no edit here.
 */
#include "demo/sidebar_demo_mode_backup.h"

namespace qm {

#define QM_DEMO_MODE_COUNT_FIELD(name, member, ...) +1
// Each entry adds 1, so 68 STATE and 7 WRITABLE entries give 75.
static_assert(0 QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_COUNT_FIELD, QM_DEMO_MODE_COUNT_FIELD)
                  == sidebarDemoModeFieldCount);
#undef QM_DEMO_MODE_COUNT_FIELD

#define QM_DEMO_MODE_IGNORE_FIELD(name, member, ...)

SidebarDemoModeWritableModules SidebarDemoModeBackup::writableModules() const
{
    SidebarDemoModeWritableModules modules;
#define QM_DEMO_MODE_COPY_OUT(name, member, ...) modules.member = member;
    QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_IGNORE_FIELD, QM_DEMO_MODE_COPY_OUT)
#undef QM_DEMO_MODE_COPY_OUT
    return modules;
}

void SidebarDemoModeBackup::setWritableModules(SidebarDemoModeWritableModules modules)
{
#define QM_DEMO_MODE_COPY_IN(name, member, ...) member = std::move(modules.member);
    QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_IGNORE_FIELD, QM_DEMO_MODE_COPY_IN)
#undef QM_DEMO_MODE_COPY_IN
}

#undef QM_DEMO_MODE_IGNORE_FIELD

} // namespace qm
