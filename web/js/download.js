// Downloads the game's large files (the WebAssembly program and the packed assets) before its
// script runs, reporting progress, and resolves with their bytes by name. A download that fails
// (a missing file, a dropped connection) rejects; the same downloader tried again asks only for
// what is still missing, by a Range request the server may answer (If-Range keeps it to the same
// version of the file), else the whole file again.
//   var files = onestrokeDownloads(['onestroke.wasm', 'onestroke.data'], onProgress(share));
//   files.fetch().then(function (bytes) { ... }, function (error) { ... files.fetch() ... });
(function () {
  function Download(url) {
    this.url = url;
    this.chunks = [];
    this.received = 0;
    this.total = 0;
    this.validator = ''; // the ETag or Last-Modified of the bytes received so far
    this.done = null;
    this.running = null; // the fetch under way, so a retry never runs two at once
  }
  Download.prototype.fetch = function (progress) {
    var self = this;
    if (self.done) return Promise.resolve(self.done);
    if (!self.running)
      self.running = self.start(progress).then(
        function (bytes) {
          self.running = null;
          return bytes;
        },
        function (error) {
          self.running = null;
          throw error;
        },
      );
    return self.running;
  };
  Download.prototype.start = function (progress) {
    var self = this;
    var headers = {};
    if (self.received > 0 && self.validator) {
      headers.Range = 'bytes=' + self.received + '-';
      headers['If-Range'] = self.validator;
    }
    // Revalidated with the server, so an old copy in the HTTP cache is never taken for a new build.
    return fetch(self.url, { headers: headers, cache: 'no-cache' }).then(function (response) {
      if (response.status === 206 && headers.Range) {
        var range = /\/(\d+)$/.exec(response.headers.get('Content-Range') || '');
        if (range) self.total = Number(range[1]);
      } else if (response.ok) {
        self.chunks = [];
        self.received = 0;
        self.total = Number(response.headers.get('Content-Length')) || 0;
        self.validator = response.headers.get('ETag') || response.headers.get('Last-Modified') || '';
        if (compressed(response)) {
          // Its length and ranges count the compressed bytes, the body gives them decoded: the
          // file's own size comes from the build (js/sizes.js), and a retry fetches it whole.
          self.total = (window.onestrokeSizes || {})[self.url] || 0;
          self.validator = '';
        }
      } else {
        throw new Error(self.url + ': HTTP ' + response.status);
      }
      var reader = response.body.getReader();
      function next() {
        return reader.read().then(function (part) {
          if (part.done) return;
          self.chunks.push(part.value);
          self.received += part.value.length;
          progress();
          return next();
        });
      }
      return next().then(function () {
        if (self.total && self.received !== self.total)
          throw new Error(self.url + ': the connection ended after ' + self.received + ' of ' + self.total + ' bytes');
        var bytes = new Uint8Array(self.received);
        var at = 0;
        self.chunks.forEach(function (c) {
          bytes.set(c, at);
          at += c.length;
        });
        self.chunks = [];
        self.done = bytes.buffer;
        return self.done;
      });
    });
  };

  function compressed(response) {
    var encoding = (response.headers.get('Content-Encoding') || 'identity').toLowerCase();
    return encoding !== 'identity';
  }

  window.onestrokeDownloads = function (names, onProgress) {
    var downloads = names.map(function (name) { return new Download(name); });
    function progress() {
      var received = 0, total = 0;
      downloads.forEach(function (d) {
        received += d.received;
        total += d.total || d.received;
      });
      onProgress(total ? received / total : 0);
    }
    return {
      fetch: function () {
        return Promise.all(downloads.map(function (d) { return d.fetch(progress); })).then(function (buffers) {
          var out = {};
          names.forEach(function (name, i) { out[name] = buffers[i]; });
          return out;
        });
      },
    };
  };
})();
