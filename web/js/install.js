// The installable web app's side of the page: registers the service worker (sw.js), which keeps
// the game playable offline, and lets a newly arrived version take over once the running game
// has loaded all of its files (it is then used from the next start on).
(function () {
  if (!('serviceWorker' in navigator)) {
    console.log('Offline play: this browser has no service workers');
    return;
  }
  if (!window.isSecureContext) {
    console.log('Offline play: needs a secure page (https, or this machine)');
    return;
  }
  function whenGameStarted(then) {
    if (window.onestrokeFirstFrameMs) then();
    else setTimeout(function () { whenGameStarted(then); }, 500);
  }
  function offerUpdate(worker) {
    if (!worker) return;
    whenGameStarted(function () { worker.postMessage('onestroke-update'); });
  }
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(function (registration) {
      // A version found while this page loaded may already be installing or waiting.
      function follow(worker) {
        if (!worker) return;
        if (worker.state === 'installed') return installed(worker);
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed') installed(worker);
        });
      }
      function installed(worker) {
        if (navigator.serviceWorker.controller) {
          console.log('Offline play: a new version is ready; it starts next time');
          offerUpdate(worker);
        } else {
          console.log('Offline play: the game is kept for playing offline');
        }
      }
      follow(registration.waiting || registration.installing);
      registration.addEventListener('updatefound', function () { follow(registration.installing); });
      // Each start asks for a new version at once (the browser by itself may wait long); offline
      // the old version simply plays on.
      if (navigator.serviceWorker.controller && navigator.onLine) registration.update().catch(function () {});
    }, function (e) {
      console.error('Offline play: the service worker could not be registered: ' + e.message);
    });
  });
})();
