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
    // Copies to the browser's storage, numbered from 1 in the order they start (one
    // at a time, so they are answered in that order), and what each came to.
    started: 0,
    answered: 0,
    outcomes: new Map(),
    lastError: "",
    // A copy the browser has not answered for in this long is given up as failed: an
    // IndexedDB transaction that fails may never call back.
    timeoutMs: 10000,
    // Told to the page: (ok, error) after each copy to the browser's storage.
    onStored: null,
    // A save asks for a copy holding everything written so far (the one that starts
    // now, or the next after the copy under way): its number.
    requestCopy() {
      if (this.refused) return 0;
      this.changed = true;
      const number = this.started + 1;
      this.persistIfChanged();
      return number;
    },
    // 1 once copy `number` is stored, -1 when it failed (or storage is refused), 0 before.
    stored(number) {
      if (this.refused || number <= 0) return -1;
      if (this.answered < number) return 0;
      return this.outcomes.get(number) ? 1 : -1;
    },
    persistIfChanged() {
      if (this.refused || this.busy || !this.changed) return;
      this.changed = false;
      this.busy = true;
      const number = ++this.started;
      let answered = false;
      const finish = (err) => {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        this.busy = false;
        this.answered = number;
        this.outcomes.set(number, !err);
        if (err) {
          this.failures++;
          this.lastError = String((err && (err.message || err.name)) || err);
        }
        if (this.onStored) this.onStored(!err, err);
        // The game hears it in its next frame, which a still screen would not ask for.
        if (Module._keyhole_wake) Module._keyhole_wake();
        if (this.changed) this.persistIfChanged();
      };
      const timer = setTimeout(() => finish(new Error("the browser did not answer in " + this.timeoutMs / 1000 + " s")),
                               this.timeoutMs);
      try {
        FS.syncfs(false, finish);
      } catch (e) {
        finish(e);
      }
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

// Web Audio for the game (web/WebAudio.cpp): one gain per source; clips decoded
// from the content's WAV files once each. The context starts suspended and the
// first tap starts it, since browsers refuse sound before one; a loop asked for
// before then (the title's music) is started then.
Module.keyholeAudio = (() => {
  const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
  const context = Context ? new Context() : null;
  const buffers = new Map(), sources = new Map();
  let hidden = false;
  function decoded(path) {
    if (!buffers.has(path)) {
      const bytes = FS.readFile(path);
      buffers.set(path, context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length)));
    }
    return buffers.get(path);
  }
  function stop(id) {
    const s = sources.get(id);
    if (!s) return;
    sources.delete(id);
    s.stopped = true;
    if (s.node) { try { s.node.stop(); } catch (e) { /* never started */ } }
  }
  const audio = {
    context,
    // Sources whose sound has been decoded and started.
    playing: () => [...sources.values()].filter((s) => s.node).length,
    play(id, path, loop, volume, once) {
      if (!context) return;
      if (!once) stop(id);
      const gain = context.createGain();
      gain.gain.value = volume;
      gain.connect(context.destination);
      const s = {gain, node: null, stopped: false};
      if (!once) sources.set(id, s);
      decoded(path).then((buffer) => {
        if (s.stopped) return;
        const node = context.createBufferSource();
        node.buffer = buffer;
        node.loop = loop;
        node.connect(gain);
        node.onended = () => { if (sources.get(id) === s && !loop) sources.delete(id); };
        s.node = node;
        node.start();
      }, (e) => console.warn("audio: cannot decode " + path + ": " + e));
    },
    stop,
    volume(id, volume) { const s = sources.get(id); if (s) s.gain.gain.value = volume; },
    pause(paused) {
      hidden = paused;
      if (!context) return;
      if (paused) context.suspend(); else if (audio.tapped) context.resume();
    },
    tapped: false,
  };
  if (context) {
    // A touch's end, a click or a key counts as the user's activation; a touch's
    // start does not, so each is tried until the context runs.
    const kinds = ["pointerdown", "pointerup", "touchend", "mouseup", "click", "keydown"];
    const first = () => {
      audio.tapped = true;
      if (hidden) return;
      context.resume().then(() => {
        if (context.state === "running") for (const type of kinds) document.removeEventListener(type, first, true);
      });
    };
    for (const type of kinds) document.addEventListener(type, first, true);
  }
  return audio;
})();
