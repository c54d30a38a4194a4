#include "app/default_warnings_passage.h"

#include <QtCore/QLoggingCategory>

#include <atomic>
#include <cstring>

namespace qm {

namespace {

// Read by filterCategory, which Qt runs under its registry lock on whatever thread makes a
// category.
std::atomic<QLoggingCategory::CategoryFilter> g_previousFilter{nullptr};
std::atomic<bool> g_defaultWarningsShown{true};

bool isDefaultCategory(const char *name)
{
    return !name || std::strcmp(name, "default") == 0;
}

// Runs under Qt's registry lock for every category, as it is made and whenever the rules
// change: the rules decide first.
void filterCategory(QLoggingCategory *category)
{
    if (const QLoggingCategory::CategoryFilter previous = g_previousFilter.load())
        previous(category);
    if (!isDefaultCategory(category->categoryName()))
        return;
    g_defaultWarningsShown.store(category->isWarningEnabled());
    category->setEnabled(QtWarningMsg, true);
}

} // namespace

DefaultWarningsPassage::DefaultWarningsPassage()
{
    // Our filter runs over every category inside installFilter, and over a category made
    // on another thread right after: the filter before it must be known by then, or those
    // categories miss its rules. Taking it out first (Qt's default stands in meanwhile)
    // hands it over before ours can run.
    g_previousFilter.store(QLoggingCategory::installFilter(nullptr));
    QLoggingCategory::installFilter(&filterCategory);
}

DefaultWarningsPassage::~DefaultWarningsPassage()
{
    QLoggingCategory::installFilter(g_previousFilter.load());
    g_previousFilter.store(nullptr);
    g_defaultWarningsShown.store(true);
}

bool DefaultWarningsPassage::shownByRules(QtMsgType type, const QMessageLogContext &context)
{
    return type != QtWarningMsg || !isDefaultCategory(context.category) || g_defaultWarningsShown.load();
}

} // namespace qm
