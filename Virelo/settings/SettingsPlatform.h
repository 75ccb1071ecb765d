#pragma once

#include "Virelo/engine/WindowListProviding.h"
#include "Virelo/platform/KeyPositions.h"
#include "Virelo/platform/LoginItems.h"
#include "Virelo/platform/ProcessInfo.h"
#include "Virelo/platform/Screens.h"
#include "Virelo/platform/Workspace.h"

#include <functional>

namespace virelo {

// What the settings window reaches of the system besides the stores and models. Each piece may be
// absent; what needs it is then left out. Everything given must outlive the views.
struct SettingsPlatform {
    // Names the running applications of excluded identifiers.
    const Workspace* workspace = nullptr;
    // Version in the beta band, process id and program path in the diagnostics.
    const ProcessInfo* processInfo = nullptr;
    // The Automation pane's launch-at-login switch; without it the pane is not drawn.
    LoginItems* loginItems = nullptr;
    // The Troubleshooting card's window list; without it the list is empty.
    const WindowListProviding* windowListProvider = nullptr;
    // "Open Accessibility Settings".
    std::function<void()> openAccessibilitySettings;
    // The keymap the shortcut recorders translate through; the system's default one without it.
    KeyPositions* keyPositions = nullptr;
    // Where the window is centred: a screen's visible frame, above its panels. Without it, the
    // toolkit's available geometry, which on X11 with several monitors is the whole monitor.
    const Screens* screens = nullptr;
};

} // namespace virelo
