// Runs inside the program's JavaScript before main: the editor's lock among this browser's tabs,
// then the sprite folder and the recovery copies read from the browser's storage (IndexedDB)
// into memory. After that each file the program changes there is written back on its own: a
// write sends the files it changed and nothing else, so that a tab never removes a file it has
// not seen. Nothing the program does waits for the storage; a write that fails is said on the
// page and tried again with the next one.
// The storage is read from the end of this script on, while the program's code is still being
// compiled and instantiated: the editor starts once both are done.
Module.preInit = [].concat(Module.preInit || []);
Module.preInit.push(function mountStorage() {
  var root = "/vgasprite";
  // The database as the page has always kept it (one record a file or folder, keyed by its
  // path), so that sprites of earlier visits are read.
  var databaseVersion = 21;
  var records = "FILE_DATA";

  var db = null;
  var loading = false;
  var stopped = false;  // another tab edits now: no later change is written from this one
  var changed = new Set();
  var writing = false;
  var failing = false;

  FS.mkdir(root);

  function under(path) {
    return typeof path === "string" && path.indexOf(root + "/") === 0;
  }
  function absolute(path) {
    return PATH.normalize(path.charAt(0) === "/" ? path : FS.cwd() + "/" + path);
  }
  function note(path) {
    if (loading || stopped || typeof path !== "string") return;
    path = absolute(path);
    if (!under(path)) return;
    changed.add(path);
    // After the program's call has returned: a file written and renamed into place in one
    // pass goes out once, under its final name.
    Promise.resolve().then(writeChanged);
  }
  function noteTree(path) {
    note(path);
    var node = nodeAt(path);
    if (!node || !FS.isDir(node.mode)) return;
    FS.readdir(path).forEach(function (name) {
      if (name !== "." && name !== "..") noteTree(path + "/" + name);
    });
  }
  function nodeAt(path) {
    try {
      return FS.lookupPath(path, { follow: false }).node;
    } catch (e) {
      return null;
    }
  }

  // Each changed path as it is now: its record replaced, or removed with everything under it.
  function send(store, path) {
    var node = nodeAt(path);
    if (node && (FS.isFile(node.mode) || FS.isDir(node.mode))) {
      var stat = FS.stat(path);
      var record = { timestamp: stat.mtime, mode: stat.mode };
      if (FS.isFile(node.mode)) record.contents = FS.readFile(path);
      store.put(record, path);
    } else {
      store.delete(path);
      // "/" is followed by "0": every key that starts with PATH/.
      store.delete(IDBKeyRange.bound(path + "/", path + "0", false, true));
    }
  }

  function writeChanged() {
    if (writing || !db || changed.size === 0) return;
    var paths = Array.from(changed);
    changed.clear();
    writing = true;
    var settled = false;
    function settle(error) {
      if (settled) return;
      settled = true;
      writing = false;
      if (error) {
        // Kept for the next write, which tries them again.
        if (!stopped) paths.forEach(function (path) { changed.add(path); });
        failing = true;
        Module.vgaspriteStorageFailed(kindOf(error), String(error && error.message || error));
        return;
      }
      if (failing && changed.size === 0) {
        failing = false;
        Module.vgaspriteStorageBack();
      }
      Module.vgaspriteStored();
      writeChanged();
    }
    var transaction;
    try {
      transaction = db.transaction([records], "readwrite");
      transaction.oncomplete = function () { settle(null); };
      // A full storage shows here: the transaction is refused when it commits.
      transaction.onabort = function () {
        settle(transaction.error || new Error("the write was broken off"));
      };
      var store = transaction.objectStore(records);
      paths.forEach(function (path) { send(store, path); });
    } catch (error) {
      try {
        if (transaction) transaction.abort();
      } catch (ignored) {
        // already ended
      }
      settle(error);
    }
  }

  function kindOf(error) {
    var name = error && error.name;
    if (name === "QuotaExceededError") return "full";
    if (name === "SecurityError" || name === "InvalidStateError") return "refused";
    return "failed";
  }

  // Every record under the folder into memory, folders before the files in them (the keys
  // are paths, in order).
  function readAll(done) {
    var request;
    try {
      request = indexedDB.open(root, databaseVersion);
    } catch (error) {
      return done(error);
    }
    request.onupgradeneeded = function () {
      var opened = request.result;
      var store = opened.objectStoreNames.contains(records)
          ? request.transaction.objectStore(records) : opened.createObjectStore(records);
      if (!store.indexNames.contains("timestamp")) {
        store.createIndex("timestamp", "timestamp", { unique: false });
      }
    };
    request.onerror = function (event) {
      event.preventDefault();
      done(request.error || new Error("the storage did not open"));
    };
    request.onsuccess = function () {
      var opened = request.result;
      // A later page that changes the database's layout: this one lets go and says so.
      opened.onversionchange = function () {
        opened.close();
        db = null;
        Module.vgaspriteStorageFailed("failed", "a newer version of the page took the storage");
      };
      var cursor;
      try {
        cursor = opened.transaction([records], "readonly").objectStore(records).openCursor();
      } catch (error) {
        return done(error);
      }
      loading = true;
      // The program's two folders first: no record takes their place.
      FS.mkdirTree(root + "/sprites");
      FS.mkdirTree(root + "/state");
      cursor.onerror = function (event) {
        event.preventDefault();
        loading = false;
        done(cursor.error);
      };
      cursor.onsuccess = function () {
        var at = cursor.result;
        if (!at) {
          loading = false;
          db = opened;
          return done(null);
        }
        var key = String(at.key);
        var path = PATH.normalize(key);
        var record = at.value;
        var contents = record && record.contents;
        var bytes = contents instanceof ArrayBuffer || ArrayBuffer.isView(contents);
        // Only records as this page writes them, each in its place: anything else stays in the
        // storage, unread and untouched.
        var folder = record && FS.isDir(record.mode) && contents === undefined;
        try {
          if (path !== key || !under(path) || !(folder || (bytes && FS.isFile(record.mode)))) {
            throw new Error("not a file or folder of the page");
          }
          var time = record.timestamp instanceof Date ? record.timestamp.getTime()
                                                      : Number(record.timestamp) || Date.now();
          if (folder) {
            FS.mkdirTree(path);
          } else {
            FS.mkdirTree(PATH.dirname(path));
            var view = contents instanceof ArrayBuffer ? new Uint8Array(contents)
                : new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
            FS.writeFile(path, view);
          }
          FS.utime(path, time, time);
        } catch (error) {
          console.warn("vgasprite: " + key + " is not read from the storage: " + error);
        }
        at.continue();
      };
    };
  }

  var close = FS.close;
  FS.close = function (stream) {
    var written = stream && (stream.flags & 3) !== 0 ? stream.path : null;
    var result = close.apply(FS, arguments);
    note(written);
    return result;
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(FS, arguments);
    note(from);
    noteTree(absolute(to));
    return result;
  };
  ["unlink", "rmdir", "mkdir"].forEach(function (name) {
    var original = FS[name];
    FS[name] = function (path) {
      var result = original.apply(FS, arguments);
      note(path);
      return result;
    };
  });

  // File times to the millisecond, as the files keep them (the stat of this emscripten gives
  // whole seconds): the program compares a recovery copy's time with the last save's, and a
  // copy written in the second of a save would look older than the save and not be offered.
  var doStat = SYSCALLS.doStat;
  SYSCALLS.doStat = function (func, path, buf) {
    var result = doStat.apply(SYSCALLS, arguments);
    if (result !== 0) return result;
    var times = [[56, "atime"], [64, "mtime"], [72, "ctime"]];
    var stat = func(path);
    times.forEach(function (field) {
      var ms = stat[field[1]].getTime();
      var at = (buf + field[0]) >> 2;
      // Only where the seconds are as expected: another layout is left alone.
      if (HEAP32[at] === ((ms / 1000) | 0) && HEAP32[at + 1] === 0) {
        HEAP32[at + 1] = (ms % 1000) * 1000000;
      }
    });
    return result;
  };

  // The page's view of the storage: whether files wait to be written, and the end of writing
  // when another tab takes the editor over.
  Module.vgaspriteStorage = {
    pending: function () { return changed.size > 0 || writing; },
    // What was changed before is still sent; nothing after.
    stop: function () { stopped = true; },
  };

  addRunDependency("vgasprite-storage");
  function start() {
    readAll(function (error) {
      if (error) Module.vgaspriteStorageFailed("refused", String(error && error.message || error));
      Module.vgaspriteStorageReady(FS, root);
      removeRunDependency("vgasprite-storage");
    });
  }
  Module.vgaspriteHoldEditor(start);
});
