#pragma once
// The back key (Esc on the desktop, a phone's back button) acts on the topmost screen as that
// screen's own back or close control does:
//   consent panel    closes unchanged, once a choice is stored (never at the first launch)
//   rate prompt      closes, once closing is allowed
//   win dialog       leaves for the level list, as its levels button, once its buttons are shown
//   settings group   closes
//   level list       back to the main menu
//   level            back to the main menu through the curtain, only while playing
//   main menu        leaves the game, in the way the platform leaves an app
// It does nothing while the curtain moves. An ad over the game takes the key itself.
namespace game {

class UIController;

// Acts on one back press. Returns false when the press had nothing to act on.
bool GoBack(UIController& ui);

}  // namespace game
