#pragma once

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QLabel;
class QWidget;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// A card's one sentence for no data ("No git history for the focused project."): display
// 11 regular in the faint text colour, wrapped, named "emptyText".
QLabel *makeSidebarEmptyText(const QString &text, const ThemeManager &manager, QWidget *parent = nullptr);

} // namespace qm
