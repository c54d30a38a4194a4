#pragma once

#include "platform/device_pixel_mapping.h"

namespace qm {

// The mapping of the application's screens, from each QScreen's geometry and device
// pixel ratio; the primary screen first. One to one without a GUI application.
DevicePixelMapping qtDevicePixelMapping();

// Makes the X11 layer convert by the application's screens from now on. Called once
// the GUI application exists.
void useQtDevicePixelMapping();

} // namespace qm
