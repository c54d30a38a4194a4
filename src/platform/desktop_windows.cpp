/*
 * Defines the interface's virtual destructor out of line, giving it one home.
 */
#include "platform/desktop_windows.h"

namespace qm {

DesktopWindows::~DesktopWindows() = default;

} // namespace qm
