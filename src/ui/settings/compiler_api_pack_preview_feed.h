#pragma once

// The five pack previews of the focused project, rebuilt as the store changes. The
// store's state is copied on the main thread (cheap: its lists are shared) and the
// packs are built and encoded on a worker; a burst of store changes gives one rebuild,
// and rebuilds start at most every `minimumInterval`. While inactive (its window
// hidden) changes only mark the previews stale, and activating rebuilds them.

#include "base/background_work.h"
#include "models/compiler_context_pack_models.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <chrono>

namespace qm {

class SidebarStore;

class CompilerAPIPackPreviewFeed : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds minimumInterval{250};

    explicit CompilerAPIPackPreviewFeed(const SidebarStore &store, QObject *parent = nullptr);
    ~CompilerAPIPackPreviewFeed() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);

    // Empty until the first build has come back; then one per kind, in kind order.
    const QList<CompilerContextPackPreview> &previews() const { return m_previews; }
    int buildCount() const { return m_buildCount; }
    bool isBuilding() const { return m_building; }

signals:
    void previewsChanged();

private:
    void markStale();
    void schedule();
    void build();

    const SidebarStore &m_store;
    BackgroundWork m_work;
    QTimer m_timer;
    QElapsedTimer m_sinceLastBuild;
    QList<CompilerContextPackPreview> m_previews;
    bool m_active = false;
    bool m_stale = true;
    bool m_building = false;
    int m_buildCount = 0;
};

} // namespace qm
