#pragma once

// The windows that the shell's menus open. The Settings, History and share-card
// windows come with their own controllers; each entry stays empty until its window
// exists, and an empty entry makes its menu items do nothing.

#include <functional>

namespace qm {

struct ShellWindowActions {
    // The Settings window on its Setup page.
    std::function<void()> showSetup;
    // The Settings window on its General page.
    std::function<void()> showSettings;
    std::function<void()> showHistory;

    static void run(const std::function<void()> &action)
    {
        if (action)
            action();
    }
};

} // namespace qm
