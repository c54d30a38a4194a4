/*
 * Store changes and activation lead to schedule(), whose single-shot timer calls build(); the
 * build's completion calls schedule() again if more changes came meanwhile. m_stale records that a
 * rebuild is owed, and m_building keeps builds from overlapping.
 */
#include "ui/settings/compiler_api_pack_preview_feed.h"

#include "api/compiler_context_pack_builder.h"
#include "store/sidebar_store.h"

namespace qm {

CompilerAPIPackPreviewFeed::CompilerAPIPackPreviewFeed(const SidebarStore &store, QObject *parent)
    : QObject(parent), m_store(store)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CompilerAPIPackPreviewFeed::build);
    connect(&m_store, &SidebarStore::changed, this, &CompilerAPIPackPreviewFeed::markStale);
}

CompilerAPIPackPreviewFeed::~CompilerAPIPackPreviewFeed() = default;

void CompilerAPIPackPreviewFeed::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active)
        m_timer.stop();
    else if (m_stale)
        schedule();
}

void CompilerAPIPackPreviewFeed::markStale()
{
    m_stale = true;
    if (m_active)
        schedule();
}

void CompilerAPIPackPreviewFeed::schedule()
{
    // A waiting timer needs no restart, as build() reads the store only when it fires; during a
    // build, the completion handler schedules the next one.
    if (m_timer.isActive() || m_building)
        return;
    const qint64 interval = minimumInterval.count();
    // With no earlier build the whole interval counts as passed and the wait is 0; 100 ms after a
    // build began it is 150 ms.
    const qint64 since = m_sinceLastBuild.isValid() ? m_sinceLastBuild.elapsed() : interval;
    m_timer.start(int(std::max<qint64>(0, interval - since)));
}

void CompilerAPIPackPreviewFeed::build()
{
    if (!m_active)
        return;
    // Cleared before the store is copied, so a change arriving during the build sets it again and
    // is not lost.
    m_stale = false;
    m_building = true;
    ++m_buildCount;
    m_sinceLastBuild.start();
    m_work.run([inputs = CompilerContextPackInputs::fromStore(m_store)] { return CompilerContextPackBuilder::previews(inputs); },
               [this](QList<CompilerContextPackPreview> built) {
                   m_building = false;
                   if (built != m_previews) {
                       m_previews = std::move(built);
                       emit previewsChanged();
                   }
                   // Changes that came while the packs were built.
                   if (m_stale && m_active)
                       schedule();
               });
}

} // namespace qm
