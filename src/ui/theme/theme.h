#pragma once

#include "ui/theme/theme_manager.h"

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <optional>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

enum class StatusLevel;
enum class GitFileStatus;

// What views draw, from the theme in force and the appearance settings, read at the
// moment of each call: backgrounds, cards, fonts and status colours. Every function
// reads the application's manager unless it is given another one.
class Theme {
public:
    Theme() = delete;

    static constexpr double cardCornerRadius = 12;

    // The background of a module card, clipped to its rounded rectangle (corners stay
    // clear).
    static void cardFill(QPainter &painter, const QRectF &rect, const ThemeManager &manager = ThemeManager::shared());
    // The whole panel's background; opaque.
    static void sidebarUnifiedBackground(QPainter &painter, const QRectF &rect,
                                         const ThemeManager &manager = ThemeManager::shared());
    // The plain panel background; opaque.
    static void panelBackground(QPainter &painter, const QRectF &rect,
                                const ThemeManager &manager = ThemeManager::shared());

    // Interface text: `size` scaled by fontSize / 11 unless `scale` is given, in the
    // configured family or Inter.
    static QFont displayFont(double size, QFont::Weight weight = QFont::Normal, std::optional<double> scale = {},
                             const ThemeManager &manager = ThemeManager::shared());
    // The same for monospace text, in the configured family or JetBrains Mono.
    static QFont configuredMonospaceFont(double size, QFont::Weight weight = QFont::Normal,
                                         std::optional<double> scale = {},
                                         const ThemeManager &manager = ThemeManager::shared());

    static QColor statusColor(StatusLevel level, const ThemeManager &manager = ThemeManager::shared());
    static QColor gitStatusColor(GitFileStatus status, const ThemeManager &manager = ThemeManager::shared());

    // A backdrop material as the tinted fill that stands for it without a compositor:
    // the thicker the material, the stronger the tint.
    static QColor materialColor(ThemeMaterial material, bool dark);
};

} // namespace qm
