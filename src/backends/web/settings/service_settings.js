// Where the browser build finds the studio's services: services.json beside the page, written
// when the game is deployed, e.g.
//   {"remoteConfigUrl": "https://config.example.com/onestroke.json",
//    "pushUrl": "https://push.example.com/events",
//    "analyticsUrl": "https://collect.example.com/batch"}
// Its URLs become the settings the desktop takes from the environment, before the game starts.
// No file (or no network and no cached copy): the game runs on its bundled configuration, without
// push messages or uploads, as offline. Only these keys are read; the page's own address never
// sets a service, so a link cannot point the game at another server.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var names = {
    remoteConfigUrl: 'GAME_REMOTE_CONFIG_URL',
    pushUrl: 'GAME_PUSH_URL',
    analyticsUrl: 'GAME_ANALYTICS_URL',
  };
  addRunDependency('onestroke-services');
  fetch('services.json', { cache: 'no-cache', credentials: 'same-origin' })
    .then(function (response) {
      if (response.status === 404) return {};
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.json();
    })
    .then(function (settings) {
      if (!settings || typeof settings !== 'object' || Array.isArray(settings))
        throw new Error('not a JSON object');
      Object.keys(names).forEach(function (key) {
        var value = settings[key];
        if (typeof value === 'string' && value) ENV[names[key]] = value;
        else if (value !== undefined) console.error('Services: "' + key + '" in services.json is not a URL; ignored');
      });
    })
    .catch(function (e) {
      console.error('Services: services.json could not be read (' + e.message + '); the game runs on its bundled configuration');
    })
    .then(function () {
      removeRunDependency('onestroke-services');
    });
});
