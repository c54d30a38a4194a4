#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <functional>

namespace qm {

class SavePanel;
class ThemeManager;

// What the Share Activity window's view uses besides the store.
struct ShareCardViewDependencies {
    const ThemeManager *theme = nullptr; // the application's when null
    // Where Save asks for a path; a file dialog over the window when null.
    SavePanel *savePanel = nullptr;
    // The moment the card is made for; the present when empty.
    std::function<QDateTime()> now;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

} // namespace qm
