#pragma once

#include "ui/sidebar/sidebar_overlay_host.h"

namespace qm::test {

// Turns the overlays' slides on or off for the life of the object, then back to what
// they were, so that the setting does not reach the tests that run after in the same
// process. The host cannot be asked for its setting: the guards keep it, starting from
// the host's own (on), so every test switches it through one.
class ScopedOverlayAnimations {
public:
    explicit ScopedOverlayAnimations(bool enabled) : m_previous(current()) { set(enabled); }
    ~ScopedOverlayAnimations() { set(m_previous); }
    ScopedOverlayAnimations(const ScopedOverlayAnimations &) = delete;
    ScopedOverlayAnimations &operator=(const ScopedOverlayAnimations &) = delete;

private:
    static bool &current()
    {
        static bool enabled = true;
        return enabled;
    }
    static void set(bool enabled)
    {
        current() = enabled;
        SidebarOverlayHost::setAnimationsEnabled(enabled);
    }

    bool m_previous;
};

} // namespace qm::test
