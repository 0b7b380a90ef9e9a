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
    var state = {};
    state[KEY] = true;
    history.pushState(state, '');
  }
  addEventListener('popstate', function () {
    if (!toGame || ours()) return;
    waiting = true;
    toGame();
  });
  // Browsers may pass over entries a page adds without the player's gesture, so the entry is also
  // made again on the player's touches and keys when it is missing.
  addEventListener('pointerdown', guard, true);
  addEventListener('keydown', guard, true);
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
