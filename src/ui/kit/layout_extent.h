#pragma once

// How far down a vertical layout reaches through one of its widgets, from the items'
// size hints (their height for `width` where it depends on the width): the top margins
// of the layout and of its widget, every item that shows with its window up to and including `through`, and
// the spacing between them. Cards whose default height must show some of their content whole measure it
// so, before the layout has placed anything; without `through` among the shown items
// the whole layout is measured.

QT_BEGIN_NAMESPACE
class QBoxLayout;
class QWidget;
QT_END_NAMESPACE

namespace qm {

double layoutExtent(const QBoxLayout &layout, const QWidget *through, int width);

} // namespace qm
