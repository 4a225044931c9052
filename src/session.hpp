#pragma once

namespace tolvenkix {

// What lasts from race to race until the window closes, where a new race starts everything else
// afresh: the keyboard focus the window's events report, fullscreen (F11), the ghost car shown (G).
struct Session {
    bool keyboardFocus = false;
    bool fullscreen = false;
    bool ghostShown = true;
};

} // namespace tolvenkix
