// Runs before the game's main: keeps the preference folder in IndexedDB and
// turns the page address into the game's arguments.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var dataDir = '/home/web_user/.local/share/deepstation';
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('deepstation-prefs');
    FS.syncfs(true, function (err) {
      if (err) console.warn('stored preferences could not be read:', err);
      removeRunDependency('deepstation-prefs');
    });
  });
  var syncing = false;
  Module.deepstationSyncStorage = function () {
    if (syncing) return;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('preferences could not be stored:', err);
    });
  };
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module.deepstationSyncStorage();
    });
  }

  // /?match=123456 opens the menu and joins that room; port=N names the page's
  // room server's name server port (default 5155).
  var args = [];
  if (typeof location !== 'undefined') {
    var q = new URLSearchParams(location.search);
    var match = q.get('match');
    if (match !== null) {
      if (/^[0-9]{6}$/.test(match)) args.push('--join', match);
      else console.warn('ignoring match id "' + match + '": six digits expected');
    }
    // mode=offline|freeplay|missions presses that menu entry for the player.
    var mode = q.get('mode');
    if (mode === 'offline' || mode === 'freeplay' || mode === 'missions') args.push('--mode', mode);
    // trace=S logs every character's position every S seconds (network checks).
    var trace = q.get('trace');
    if (trace !== null && /^[0-9]+(\.[0-9]+)?$/.test(trace)) args.push('--trace-characters', trace);
    var port = q.get('port');
    if (port !== null && /^[0-9]{1,5}$/.test(port)) args.push('--server', location.hostname + ':' + port);
  }
  Module.arguments = args;
  Module.deepstationFirstFrame = function () {
    Module.firstFrameAt = performance.now();
    if (typeof document !== 'undefined') document.body.setAttribute('data-first-frame', '1');
  };
})();
