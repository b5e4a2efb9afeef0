// How the tuner names itself to the desktop, for every window it opens.
#pragma once

#include <QString>

namespace tonvelle {

// Gives the application its id and its icon. The id names the window to the
// desktop: X11's window class (from the application name) and Wayland's app id
// (from the desktop file name) both match the desktop entry, so the window
// gets its entry's icon. No display name is given: Qt's X11 and Wayland
// windows would add it to every window's title ("Tonvelle — Préférences —
// Tonvelle"), and each title names the tuner already. Call once the
// application object exists.
void NameApplication(const QString& appId);

}  // namespace tonvelle
