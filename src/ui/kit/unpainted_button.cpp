/*
 * Implements QAbstractButton's pure virtual paintEvent with an empty body, leaving its pixels
 * untouched.
 */
#include "ui/kit/unpainted_button.h"

namespace qm {

void UnpaintedButton::paintEvent(QPaintEvent *) {}

} // namespace qm
