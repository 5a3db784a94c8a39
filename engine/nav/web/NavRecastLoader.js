// Loads the npm package's WebAssembly build of Recast/Detour before the game's main runs: main waits on a
// run dependency until Module['recast'] holds the package's initialised module. A page may start the load
// itself, beside the game's own download (Module['recastReady']); else the module file sits beside the
// game's script (or at Module['recastUrl']); under node it is the package's self-contained build named by
// LURK_RECAST_MODULE.
(function () {
  var isNode = typeof process === 'object' && typeof process.versions === 'object' &&
               typeof process.versions.node === 'string';
  var url = Module['recastUrl'] ||
            (isNode ? process.env['LURK_RECAST_MODULE'] : 'recast-navigation.wasm.js');
  if (!Module['preRun']) Module['preRun'] = [];
  if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(function () {
    addRunDependency('recast-navigation');
    var done = function () { removeRunDependency('recast-navigation'); };
    var fail = function (e) {
      err('Navigation: could not load recast-navigation (' + url + '): ' + e);
      done();
    };
    // A page may have started loading the package beside the game's own files (Module.recastReady holds
    // the module or the error once it is there).
    var ready = Module['recastReady'];
    if (!ready) {
      if (!url) {
        fail('no module named');
        return;
      }
      if (!isNode && typeof document === 'object' && document.baseURI) url = new URL(url, document.baseURI).href;
      ready = import(url).then(function (m) { return m['default'](); })
          .then(function (r) { return { module: r }; }, function (e) { return { error: e }; });
    }
    ready.then(function (r) {
      if (r.error) {
        fail(r.error);
      } else {
        Module['recast'] = r.module;
        done();
      }
    });
  });
})();
