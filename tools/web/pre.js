// The page's side of the game: arguments from the address, the saved game in IndexedDB, the
// loading bar, sound on the first touch, and the test contract in window.rigpark.
//
// index.html?script=LINES (URL-encoded JSON lines) plays them as `rigpark --script` does;
// window.rigpark.exit is null while it runs, then its exit status; .out holds the answer lines
// exactly as the simulator prints them, .err the diagnostics.
var rigpark = (typeof window !== 'undefined') ? (window.rigpark = window.rigpark || {}) : {};
rigpark.exit = null;
rigpark.out = '';
rigpark.err = '';
rigpark.pageStart = (typeof performance !== 'undefined') ? performance.now() : 0;
rigpark.firstFrameMs = null;

(function () {
  if (typeof location === 'undefined') return;
  var query = new URLSearchParams(location.search);
  var script = query.get('script');
  var args = ['--prefs', '/save/prefs.sqlite'];
  if (script !== null) {
    args.push('--script', '/script.jsonl');
    document.body.classList.add('scripted');
  }
  if (query.get('quality') !== null) args.push('--quality', query.get('quality'));
  else Module['chooseQuality'] = true;
  Module['arguments'] = args;

  Module['print'] = function (line) { rigpark.out += line + '\n'; };
  Module['printErr'] = function (line) { rigpark.err += line + '\n'; };
  Module['canvas'] = document.getElementById('canvas');

  var bar = document.querySelector('#bar i'), status = document.getElementById('status');
  Module['setStatus'] = function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    if (text) status.textContent = text.replace(/\s*\(.*\)$/, '…');
  };
  Module['onFirstFrame'] = function () {
    rigpark.firstFrameMs = performance.now() - rigpark.pageStart;
    document.getElementById('loading').style.display = 'none';
  };

  // The saved game: IndexedDB behind /save, read before main starts, written back often, when the
  // page is hidden, and before a script's exit status is published.
  var syncing = null, again = false;
  rigpark.sync = function () {
    if (syncing) { again = true; return syncing; }
    syncing = new Promise(function (resolve) {
      FS.syncfs(false, function (err) {
        if (err) rigpark.err += 'rigpark: the saved game could not be written to IndexedDB: ' + err + '\n';
        syncing = null;
        resolve();
        if (again) { again = false; rigpark.sync(); }
      });
    });
    return syncing;
  };
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    if (script !== null) FS.writeFile('/script.jsonl', script.endsWith('\n') ? script : script + '\n');
    addRunDependency('save');
    FS.syncfs(true, function (err) {
      if (err) rigpark.err += 'rigpark: the saved game could not be read from IndexedDB: ' + err + '\n';
      removeRunDependency('save');
    });
  });
  setInterval(function () { if (rigpark.exit === null && FS.syncfs) rigpark.sync(); }, 2000);
  document.addEventListener('visibilitychange', function () { if (document.hidden) rigpark.sync(); });
  addEventListener('pagehide', function () { rigpark.sync(); });

  Module['onExit'] = function (status) {
    rigpark.sync().then(function () { rigpark.exit = status; });
  };
  Module['onAbort'] = function (what) {
    rigpark.err += 'rigpark: aborted: ' + what + '\n';
    rigpark.exit = 134;
  };

  // Browsers keep sound off until the player touches the page; the first touch, click or key
  // starts it.
  function startSound() {
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (c && c.audioCtx && c.audioCtx.state !== 'running') c.audioCtx.resume();
      }
    }
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (e) { addEventListener(e, startSound, true); });
})();
