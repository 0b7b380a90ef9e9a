// The player's files (saves, the event log, caches) live in IndexedDB: the data folder is an
// IDBFS mount, filled from the database before the game starts, and written back by
// Module.onestrokeFiles.persist() after a frame that changed it (see persistent_files.h).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var root = '/onestroke';
  var files = (Module['onestrokeFiles'] = {
    root: root,
    changed: false, // a file under root changed since the last write-back started
    syncing: false, // a write-back is running
    failing: false, // the last write-back failed (logged once until one succeeds)
    ready: false, // the saved files have been read
    persist: function () {
      if (!files.changed || files.syncing) return;
      files.changed = false;
      files.syncing = true;
      FS.syncfs(false, function (err) {
        files.syncing = false;
        if (err) {
          files.changed = true; // tried again after the next frame
          if (!files.failing) console.error('Storage: saved files could not be written to IndexedDB: ' + err);
          files.failing = true;
        } else if (files.failing) {
          files.failing = false;
          console.log('Storage: saved files written to IndexedDB again');
        }
      });
    },
  });
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);

  // Every way a file below the root changes marks the folder changed.
  function under(path) {
    return typeof path === 'string' && (path === root || path.indexOf(root + '/') === 0);
  }
  function watch(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      if (under(pathOf.apply(null, arguments))) files.changed = true;
      return original.apply(FS, arguments);
    };
  }
  function resolved(path) {
    return typeof path === 'string' ? PATH_FS.resolve(path) : path;
  }
  watch('write', function (stream) { return stream && stream.path; });
  watch('ftruncate', function (fd) { var stream = FS.getStream(fd); return stream && stream.path; });
  ['truncate', 'unlink', 'rmdir', 'mkdir'].forEach(function (name) { watch(name, resolved); });
  watch('rename', function (from, to) { return under(resolved(from)) ? resolved(from) : resolved(to); });

  addRunDependency('onestroke-files');
  FS.syncfs(true, function (err) {
    if (err) console.error('Storage: saved files could not be read from IndexedDB, starting without them: ' + err);
    files.ready = true;
    removeRunDependency('onestroke-files');
  });

  // A tab being hidden or closed writes back what is not written yet.
  addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') files.persist();
  });
  addEventListener('pagehide', function () { files.persist(); });
});
