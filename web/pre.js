// Runs before the program: mounts the save folder on IndexedDB and fills it from
// the browser's storage before main starts; tracks writes to it so that only a
// frame that saved copies it back.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = "/save";
  const storage = {
    refused: false,
    changed: false,
    busy: false,
    failures: 0,
    // Told to the page: (ok, error) after each copy to the browser's storage.
    onStored: null,
    persistIfChanged() {
      if (this.refused || this.busy || !this.changed) return;
      this.changed = false;
      this.busy = true;
      FS.syncfs(false, (err) => {
        this.busy = false;
        if (err) this.failures++;
        if (this.onStored) this.onStored(!err, err);
        if (this.changed) this.persistIfChanged();
      });
    },
  };
  Module.keyholeStorage = storage;
  FS.mkdir(folder);
  // Every write, rename or removal under the folder marks it changed.
  const inFolder = (path) => typeof path === "string" && path.startsWith(folder + "/");
  const wrap = (name, pathOf) => {
    const original = FS[name];
    FS[name] = function () {
      if (inFolder(pathOf(arguments))) storage.changed = true;
      return original.apply(this, arguments);
    };
  };
  wrap("write", (a) => a[0] && a[0].path);
  wrap("truncate", (a) => a[0]);
  wrap("ftruncate", (a) => { const s = FS.getStream(a[0]); return s && s.path; });
  wrap("unlink", (a) => a[0]);
  wrap("rename", (a) => a[0]);
  let mounted = false;
  try {
    if (typeof indexedDB === "undefined") throw new Error("no IndexedDB");
    FS.mount(IDBFS, {}, folder);
    mounted = true;
  } catch (e) {
    storage.refused = true;
  }
  if (!mounted) return;
  addRunDependency("keyhole-saves");
  FS.syncfs(true, (err) => {
    // A private window or a full disk: the game plays on with nothing kept.
    if (err) storage.refused = true;
    storage.changed = false;
    if (Module.keyholeStorageReady) Module.keyholeStorageReady(!err, err);
    removeRunDependency("keyhole-saves");
  });
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
});
