// The browser's back (a phone's back gesture, the back button) is the game's back key: the page
// keeps a history entry of its own on top, and a back that takes it away goes to the game
// (src/backends/web/lifecycle/back_gesture.h). The game answers after its next frame: the entry is
// put back, or, when back left the game (on the main menu), the page goes back for real.
(function () {
  var KEY = 'onestrokeBack';
  var toGame = null; // set once the game listens
  var waiting = false; // a back went to the game and its answer is awaited
  function ours() {
    return !!(history.state && history.state[KEY]);
  }
  function guard() {
    if (!toGame || waiting || ours()) return;
    // Chromium passes over entries a page added before the player ever touched it.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    var state = {};
    state[KEY] = true;
    history.pushState(state, '');
  }
  addEventListener('popstate', function () {
    if (!toGame || ours()) return;
    waiting = true;
    toGame();
  });
  // The entry is made (again, when it is missing) on the player's touches and keys too.
  // (A touch gives the page the player's activation only when it ends.)
  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (name) {
    addEventListener(name, guard, true);
  });
  addEventListener('pageshow', function (e) {
    if (e.persisted) guard();
  });
  window.onestrokeBack = {
    listen: function (deliver) {
      toGame = deliver;
      guard();
    },
    settled: function (leave) {
      waiting = false;
      if (leave) history.back();
      else guard();
    },
    // The game stopped in this tab: back is the browser's own again.
    stop: function () {
      toGame = null;
    },
  };
})();
