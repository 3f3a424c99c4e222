// Runs inside the program's JavaScript before main: the sprite folder and the recovery copy in
// the browser's storage (IndexedDB), read in before the editor starts and written back after
// every change of a file.
// The storage is read from the end of this script on, while the program's code is still being
// compiled and instantiated: the editor starts once both are done.
Module.preInit = [].concat(Module.preInit || []);
Module.preInit.push(function mountStorage() {
  var root = "/vgasprite";
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  addRunDependency("vgasprite-storage");
  FS.syncfs(true, function (error) {
    if (error) Module.vgaspriteStorageError(error);
    Module.vgaspriteStorageReady(FS, root);
    removeRunDependency("vgasprite-storage");
  });

  // Writes go to memory first; each close, rename or removal under the storage folder is
  // written back, one write-back at a time, the last change always included.
  var syncing = false;
  var again = false;
  function writeBack() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) Module.vgaspriteStorageError(error);
      if (again) {
        again = false;
        writeBack();
      } else {
        Module.vgaspriteStored();
      }
    });
  }
  Module.vgaspriteWriteBack = writeBack;
  function under(path) {
    return typeof path === "string" && path.indexOf(root + "/") === 0;
  }
  var close = FS.close;
  FS.close = function (stream) {
    var written = stream && under(stream.path) && (stream.flags & 3) !== 0;
    var result = close.apply(FS, arguments);
    if (written) writeBack();
    return result;
  };
  ["rename", "unlink", "rmdir"].forEach(function (name) {
    var original = FS[name];
    FS[name] = function (path) {
      var result = original.apply(FS, arguments);
      if (under(path)) writeBack();
      return result;
    };
  });
});
