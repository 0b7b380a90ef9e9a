// One tab plays at a time. The game's files (progress, settings) are one copy in IndexedDB that a
// playing tab writes back whole, so two playing tabs would overwrite each other's saves. The tab
// that plays holds the Web Lock "onestroke-game"; a later tab says the game is open in another
// tab and offers to play here, which asks the playing tab (over a BroadcastChannel) to save, stop
// and release the lock. Without Web Locks the tabs ask each other over the channel instead.
//   onestrokeTabs.claim({play, blocked}) calls play() once this tab may play, or blocked() first
//   while another tab plays; onestrokeTabs.playHere() then asks for the game;
//   onestrokeTabs.onHandOver(save) sets how this tab saves and stops: save(done).
(function () {
  var NAME = 'onestroke-game';
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('onestroke-tabs') : null;
  var locks = navigator.locks && typeof navigator.locks.request === 'function' ? navigator.locks : null;
  var handlers = null;
  var playing = false;
  var release = null; // with Web Locks: ends the held lock
  var saveAndStop = function (done) { done(); };

  function start() {
    if (playing) return;
    playing = true;
    handlers.play();
  }
  function handOver() {
    if (!playing) return;
    playing = false;
    saveAndStop(function () {
      if (release) release();
      release = null;
      if (channel) channel.postMessage('released');
    });
  }
  function hold() {
    return new Promise(function (resolve) {
      release = resolve;
      start();
    });
  }
  if (channel)
    channel.onmessage = function (e) {
      if (e.data === 'handover') handOver();
      else if (e.data === 'hello' && playing) channel.postMessage('busy');
      else if (e.data === 'released' && !locks && handlers && handlers.wanted) start();
    };

  window.onestrokeTabs = {
    onHandOver: function (save) {
      saveAndStop = save;
    },
    claim: function (h) {
      handlers = h;
      if (locks) {
        locks.request(NAME, { ifAvailable: true }, function (lock) {
          if (lock) return hold();
          h.blocked();
          return null;
        });
      } else if (channel) {
        var busy = false;
        var listen = function (e) {
          if (e.data === 'busy') busy = true;
        };
        channel.addEventListener('message', listen);
        channel.postMessage('hello');
        setTimeout(function () {
          channel.removeEventListener('message', listen);
          if (busy) h.blocked();
          else start();
        }, 500);
      } else {
        start();
      }
    },
    playHere: function () {
      handlers.wanted = true;
      if (locks) locks.request(NAME, hold);
      if (channel) channel.postMessage('handover');
      // Without Web Locks a tab that no longer answers (closed meanwhile) leaves the game free.
      if (!locks) setTimeout(start, channel ? 3000 : 0);
    },
  };
})();
