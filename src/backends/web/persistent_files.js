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
    retryAt: 0, // after a failure, the time (performance.now) of the next try
    startedAt: 0, // when the running write-back started
    // The game waits for a write-back, but not for one IndexedDB never finishes.
    holding: function () {
      return files.syncing && performance.now() - files.startedAt < 2000;
    },
    persist: function () {
      // A tab that handed the game over writes nothing more: the other tab's saves are newer.
      if (Module['onestrokeStopped']) return;
      if (!files.changed || files.syncing || performance.now() < files.retryAt) return;
      files.changed = false;
      files.syncing = true;
      files.startedAt = performance.now();
      FS.syncfs(false, function (err) {
        files.syncing = false;
        if (err) {
          files.changed = true; // tried again a second later; the game goes on meanwhile
          files.retryAt = performance.now() + 1000;
          if (!files.failing) console.error('Storage: saved files could not be written to IndexedDB: ' + err);
          files.failing = true;
        } else if (files.failing) {
          files.failing = false;
          console.log('Storage: saved files written to IndexedDB again');
        }
      });
    },
    // Writes back what is not written yet, then calls `done` (after at most 3 s).
    flush: function (done) {
      var end = performance.now() + 3000;
      (function wait() {
        if ((files.syncing || files.changed) && performance.now() < end) {
          files.retryAt = 0;
          files.persist();
          setTimeout(wait, 20);
        } else {
          done();
        }
      })();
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
    removeRunDependency('onestroke-files');
  });

  // A tab being hidden or closed writes back what is not written yet.
  addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') files.persist();
  });
  addEventListener('pagehide', function () { files.persist(); });
});
