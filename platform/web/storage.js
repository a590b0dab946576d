// Stored progress in the browser: the progress folder lives in IndexedDB. It is loaded before
// main runs, and written back after each committed batch of settings (Module.qbSyncStorage)
// and when the page is hidden or left. One sync runs at a time; a request made meanwhile runs
// once it ends, so the last commit is always written.
var QB_DATA_DIR = '/data';
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(QB_DATA_DIR);
  if (typeof indexedDB === 'undefined') {
    err('No IndexedDB here: progress lasts only as long as the page');
    return;
  }
  FS.mount(IDBFS, {}, QB_DATA_DIR);
  addRunDependency('qb-storage');
  FS.syncfs(true, function (error) {
    if (error) err('Loading stored progress failed: ' + error);
    removeRunDependency('qb-storage');
  });
});

Module['qbStorage'] = { syncing: false, again: false, syncs: 0, failures: 0 };
Module['qbSyncStorage'] = function () {
  var state = Module['qbStorage'];
  if (typeof indexedDB === 'undefined') return;
  if (state.syncing) {
    state.again = true;
    return;
  }
  state.syncing = true;
  FS.syncfs(false, function (error) {
    state.syncing = false;
    if (error) {
      state.failures++;
      err('Saving progress to IndexedDB failed: ' + error);
    } else {
      state.syncs++;
    }
    if (state.again) {
      state.again = false;
      Module['qbSyncStorage']();
    }
  });
};
if (typeof window !== 'undefined') {
  window.addEventListener('pagehide', function () { Module['qbSyncStorage'](); });
}
