// The page around the editor: the canvas at a whole-number scale, full screen, the bell, files
// from the computer (drop or picker) into the sprite folder, downloads of saved sprites as .qba,
// PNG strip or GIF, the offer of the frames kept from the last visit, one editing tab at a time,
// and a word when the browser's storage does not keep what is written. The page speaks English
// or German: "?lang=en" or "?lang=de", else the browser's language (German for "de…"); the
// editor's comfort mode gets the same (Module.vgaspriteLanguage).
"use strict";

(function () {
  var screen = document.getElementById("screen");
  var stage = document.getElementById("stage");
  var context = screen.getContext("2d", { alpha: false });
  var root = "/vgasprite";
  var sprites = root + "/sprites";
  var fs = null;
  var audio = null;
  var query = new URLSearchParams(location.search);
  var classic = query.has("classic");
  var language = (function () {
    var asked = query.get("lang");
    if (asked === "en" || asked === "de") return asked;
    return /^de/i.test(navigator.language || "") ? "de" : "en";
  })();

  // Every text of the page in both languages; those with a part of their own are functions.
  var words = {
    en: {
      fullScreen: "Full screen", fullScreenTitle: "Full screen (Alt+Enter)",
      openFile: "Open file…",
      openFileTitle: "Open a .qba file from this computer (or drop it on the page)",
      savedTitle: "Sprites kept in this browser", formatTitle: "What to download",
      pngStrip: "PNG strip", gifLoop: "looping GIF", download: "Download",
      classicMode: "Classic mode", comfortMode: "Comfort mode",
      modeTitle: "Switch mode (reloads the page)",
      openThem: "Open them", dismiss: "Dismiss",
      ended: "The editor has ended.", startAgain: "Start again",
      noSaved: "(no saved sprites)", noSavedToDownload: "No saved sprite to download.",
      notASprite: function (name) { return name + " is not a sprite file."; },
      cannotMake: function (format, error) { return "Cannot make the " + format + ": " + error; },
      notOpened: function (name, why) { return name + " was not opened: " + why; },
      elsewhereNow: "the editor is open in another tab.",
      tooLarge: "too large for a sprite.",
      stillStarting: "The editor is still starting.",
      opened: function (file, name) { return "Opened " + file + " as " + name; },
      noEditor: "No editor runs: there are no frames to download.",
      downloadFrames: "Download the frames",
      keptFrom: function (when) { return "Unsaved frames from your visit of " + when + " were kept."; },
      keptUnreadable: "The kept frames can no longer be read.",
      elsewhere: "The editor is open in another tab of this browser. It starts here when that " +
                 "tab closes, or take it over here.",
      takeOver: "Take over",
      stopped: "The editor is now open in another tab: this one is stopped.",
      stoppedUnsaved: " Its unsaved frames can still be downloaded here.",
      storageFull: "The browser's storage is full: what the editor writes from now on is kept " +
                   "only until this page closes. Download the frames to keep them.",
      storageRefused: "The browser does not keep files for this page: sprites last only until " +
                      "the page closes. Download the frames to keep them.",
      storageFailed: "The browser's storage failed: what the editor writes from now on is kept " +
                     "only until this page closes. Download the frames to keep them.",
      storageBack: "The browser's storage keeps the sprites again.",
      cannotStart: function (error) { return "The editor cannot start: " + error; },
    },
    de: {
      fullScreen: "Vollbild", fullScreenTitle: "Vollbild (Alt+Enter)",
      openFile: "Datei öffnen…",
      openFileTitle: "Eine .qba-Datei von diesem Computer öffnen (oder auf die Seite ziehen)",
      savedTitle: "In diesem Browser gespeicherte Sprites", formatTitle: "Was heruntergeladen wird",
      pngStrip: "PNG-Leiste", gifLoop: "GIF in Schleife", download: "Herunterladen",
      classicMode: "Klassischer Modus", comfortMode: "Komfortmodus",
      modeTitle: "Modus wechseln (lädt die Seite neu)",
      openThem: "Öffnen", dismiss: "Verwerfen",
      ended: "Der Editor ist beendet.", startAgain: "Neu starten",
      noSaved: "(keine gespeicherten Sprites)",
      noSavedToDownload: "Kein gespeichertes Sprite zum Herunterladen.",
      notASprite: function (name) { return name + " ist keine Sprite-Datei."; },
      cannotMake: function (format, error) {
        return format + " lässt sich nicht erstellen: " + error;
      },
      notOpened: function (name, why) { return name + " wurde nicht geöffnet: " + why; },
      elsewhereNow: "Der Editor ist in einem anderen Tab offen.",
      tooLarge: "zu groß für ein Sprite.",
      stillStarting: "Der Editor startet noch.",
      opened: function (file, name) { return file + " als " + name + " geöffnet"; },
      noEditor: "Kein Editor läuft: Es gibt keine Bilder zum Herunterladen.",
      downloadFrames: "Bilder herunterladen",
      keptFrom: function (when) {
        return "Ungesicherte Bilder Ihres Besuchs vom " + when + " wurden aufbewahrt.";
      },
      keptUnreadable: "Die aufbewahrten Bilder lassen sich nicht mehr lesen.",
      elsewhere: "Der Editor ist in einem anderen Tab dieses Browsers offen. Er startet hier, " +
                 "sobald jener Tab geschlossen wird, oder übernehmen Sie ihn hier.",
      takeOver: "Übernehmen",
      stopped: "Der Editor ist jetzt in einem anderen Tab offen: Dieser hier ist angehalten.",
      stoppedUnsaved: " Seine ungesicherten Bilder lassen sich hier noch herunterladen.",
      storageFull: "Der Speicher des Browsers ist voll: Was der Editor von jetzt an schreibt, " +
                   "bleibt nur, bis diese Seite geschlossen wird. Laden Sie die Bilder herunter, " +
                   "um sie zu behalten.",
      storageRefused: "Der Browser bewahrt für diese Seite keine Dateien auf: Sprites bleiben " +
                      "nur, bis die Seite geschlossen wird. Laden Sie die Bilder herunter, um sie " +
                      "zu behalten.",
      storageFailed: "Der Speicher des Browsers hat versagt: Was der Editor von jetzt an " +
                     "schreibt, bleibt nur, bis diese Seite geschlossen wird. Laden Sie die " +
                     "Bilder herunter, um sie zu behalten.",
      storageBack: "Der Speicher des Browsers bewahrt die Sprites wieder auf.",
      cannotStart: function (error) { return "Der Editor kann nicht starten: " + error; },
    },
  }[language];

  // The page's own controls in its language.
  (function nameControls() {
    document.documentElement.lang = language;
    function set(id, text, title) {
      var element = document.getElementById(id);
      element.textContent = text;
      if (title) element.title = title;
    }
    set("fullscreen", words.fullScreen, words.fullScreenTitle);
    var picker = document.getElementById("picker");
    var openLabel = picker.parentNode;
    openLabel.firstChild.textContent = words.openFile + "\n    ";
    openLabel.title = words.openFileTitle;
    document.getElementById("saved").title = words.savedTitle;
    var format = document.getElementById("format");
    format.title = words.formatTitle;
    format.querySelector("option[value=png]").textContent = words.pngStrip;
    format.querySelector("option[value=gif]").textContent = words.gifLoop;
    set("download", words.download);
    set("offer-open", words.openThem);
    set("offer-download", words.download);
    set("offer-dismiss", words.dismiss);
    var ended = document.getElementById("ended");
    ended.firstChild.textContent = words.ended + " ";
    set("restart", words.startAgain);
  })();

  function say(text) {
    showBar();
    document.getElementById("message").textContent = text;
  }

  // A line of its own above the picture: a text and its buttons.
  function notice(id) {
    var line = document.getElementById(id);
    if (line) return line;
    line = document.createElement("div");
    line.id = id;
    line.className = "notice";
    line.hidden = true;
    line.setAttribute("role", "alert");
    var text = document.createElement("span");
    text.className = "notice-text";
    line.appendChild(text);
    stage.parentNode.insertBefore(line, stage);
    return line;
  }
  function showNotice(id, text, buttons) {
    var line = notice(id);
    line.querySelector(".notice-text").textContent = text;
    // A button the line keeps stays the same element: a click on it while the line is said again
    // (each failing write says it) still lands.
    var wanted = (buttons || []).map(function (button) { return button.id; });
    var kept = Array.from(line.querySelectorAll("button")).filter(function (b) {
      if (wanted.indexOf(b.id) >= 0) return true;
      b.remove();
      return false;
    });
    (buttons || []).forEach(function (button) {
      var b = kept.find(function (k) { return k.id === button.id; });
      if (!b) {
        b = document.createElement("button");
        b.type = "button";
        b.id = button.id;
        b.addEventListener("click", function () { b.vgaspriteAct(); });
        line.appendChild(b);
      }
      b.textContent = button.text;
      b.vgaspriteAct = button.act;
    });
    line.hidden = false;
    fit();
  }
  function hideNotice(id) {
    var line = document.getElementById(id);
    if (line && !line.hidden) {
      line.hidden = true;
      fit();
    }
  }

  // The bar (index.html keeps it out of the start) with the first picture or the first message,
  // and after a second in any case.
  function showBar() {
    var bar = document.getElementById("bar");
    if (bar.style.display !== "none") return;
    bar.style.display = "";
    fit();
  }
  setTimeout(showBar, 1000);

  // The largest whole number of device pixels per canvas pixel that fits the stage, and at least
  // one: a stage smaller than the picture scrolls rather than squeeze pixels out of it.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var w = screen.width, h = screen.height;
    var areaW = stage.clientWidth, areaH = stage.clientHeight;
    var scale = Math.max(1, Math.floor(Math.min((areaW * ratio) / w, (areaH * ratio) / h)));
    var cssW = (w * scale) / ratio, cssH = (h * scale) / ratio;
    screen.style.width = cssW + "px";
    screen.style.height = cssH + "px";
    screen.dataset.scale = String(scale);
  }
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  screen.addEventListener("contextmenu", function (e) { e.preventDefault(); });

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
  }
  document.getElementById("fullscreen").addEventListener("click", function () {
    toggleFullScreen();
    this.blur();
  });

  // The other mode, in the same language when the address named one.
  var modeLink = document.getElementById("mode");
  modeLink.textContent = classic ? words.comfortMode : words.classicMode;
  modeLink.title = words.modeTitle;
  var otherMode = new URLSearchParams(location.search);
  if (classic) otherMode.delete("classic");
  else otherMode.set("classic", "");
  var otherQuery = otherMode.toString().replace(/=(&|$)/g, "$1");
  modeLink.href = otherQuery ? "?" + otherQuery : location.pathname;

  function beep() {
    try {
      if (!audio) audio = new AudioContext();
      if (audio.state === "suspended") audio.resume();
      var t = audio.currentTime;
      var tone = audio.createOscillator();
      var level = audio.createGain();
      tone.type = "square";
      tone.frequency.value = 800;
      level.gain.setValueAtTime(0, t);
      level.gain.linearRampToValueAtTime(0.12, t + 0.004);
      level.gain.setValueAtTime(0.12, t + 0.146);
      level.gain.linearRampToValueAtTime(0, t + 0.15);
      tone.connect(level).connect(audio.destination);
      tone.start(t);
      tone.stop(t + 0.16);
    } catch (e) {
      // no sound on this page: the editor goes on without its bell
    }
  }

  function exists(path) {
    try {
      fs.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }

  function savedNames() {
    if (!fs) return [];
    return fs.readdir(sprites).filter(function (name) {
      return /^.+\.qba$/i.test(name) && fs.isFile(fs.stat(sprites + "/" + name).mode);
    }).sort();
  }

  function refreshSaved() {
    var select = document.getElementById("saved");
    var chosen = select.value;
    var names = savedNames();
    select.textContent = "";
    if (names.length === 0) {
      var none = document.createElement("option");
      none.textContent = words.noSaved;
      none.value = "";
      select.appendChild(none);
    }
    names.forEach(function (name) {
      var option = document.createElement("option");
      option.value = name;
      option.textContent = name;
      select.appendChild(option);
    });
    if (names.indexOf(chosen) >= 0) select.value = chosen;
  }

  function download(bytes, name, type) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }

  // Calls a C function with a UTF-8 string argument and a scratch buffer.
  function withString(text, size, use) {
    var length = Module.lengthBytesUTF8(text) + 1;
    var textPtr = Module._malloc(length);
    var outPtr = Module._malloc(Math.max(1, size));
    try {
      Module.stringToUTF8(text, textPtr, length);
      return use(textPtr, outPtr);
    } finally {
      Module._free(textPtr);
      Module._free(outPtr);
    }
  }

  // Frames 1..10 of a sprite file as 9,000 colour indices, or null when the file is no sprite.
  function spriteFrames(path) {
    return withString(path, 9000, function (pathPtr, outPtr) {
      if (Module._vgasprite_sprite_frames(pathPtr, outPtr) !== 0) return null;
      return Module.HEAPU8.slice(outPtr, outPtr + 9000);
    });
  }

  function colours() {
    var ptr = Module._malloc(48);
    Module._vgasprite_colours(ptr);
    var bytes = Module.HEAPU8.slice(ptr, ptr + 48);
    Module._free(ptr);
    return bytes;
  }

  function pngStrip(frames, palette) {
    var strip = document.createElement("canvas");
    strip.width = 300;
    strip.height = 30;
    var picture = strip.getContext("2d").createImageData(300, 30);
    for (var f = 0; f < 10; ++f)
      for (var y = 0; y < 30; ++y)
        for (var x = 0; x < 30; ++x) {
          var c = frames[(f * 30 + y) * 30 + x];
          var i = 4 * (y * 300 + f * 30 + x);
          picture.data[i] = palette[3 * c];
          picture.data[i + 1] = palette[3 * c + 1];
          picture.data[i + 2] = palette[3 * c + 2];
          picture.data[i + 3] = 255;
        }
    strip.getContext("2d").putImageData(picture, 0, 0);
    return new Promise(function (resolve) { strip.toBlob(resolve, "image/png"); });
  }

  // The GIF encoder as the npm registry ships it for CommonJS, run as a plain script with an
  // `exports` object of its own: plain scripts load from a local folder too, modules do not.
  var gifEncoder = null;
  function loadGifEncoder() {
    if (gifEncoder) return Promise.resolve(gifEncoder);
    return new Promise(function (resolve, reject) {
      var had = Object.prototype.hasOwnProperty.call(window, "exports");
      var before = window.exports;
      window.exports = {};
      function restore() {
        var loaded = window.exports;
        if (had) window.exports = before;
        else delete window.exports;
        return loaded;
      }
      var script = document.createElement("script");
      script.src = "gifenc.js";
      script.onload = function () {
        gifEncoder = restore();
        resolve(gifEncoder);
      };
      script.onerror = function () {
        restore();
        reject(new Error("gifenc.js did not load"));
      };
      document.head.appendChild(script);
    });
  }

  function gifLoop(frames, palette) {
    return loadGifEncoder().then(function (gifenc) {
      var colourTable = [];
      for (var c = 0; c < 16; ++c)
        colourTable.push([palette[3 * c], palette[3 * c + 1], palette[3 * c + 2]]);
      var gif = gifenc.GIFEncoder();
      for (var f = 0; f < 10; ++f) {
        // A tenth of a second a frame, looping for ever, as the export's GIF.
        gif.writeFrame(frames.subarray(f * 900, f * 900 + 900), 30, 30,
                       { palette: colourTable, delay: 100, repeat: 0 });
      }
      gif.finish();
      return new Blob([gif.bytes()], { type: "image/gif" });
    });
  }

  // Comfort mode's Ctrl+E: the preview's frames as a looping GIF at its pace (hundredths of a
  // second a frame) and the ten frames as a PNG strip, downloaded under the editor's names.
  function exportFrames(gifName, pngName, range, count, delay, frames) {
    var palette = colours();
    pngStrip(frames, palette).then(function (blob) { download(blob, pngName, blob.type); });
    loadGifEncoder().then(function (gifenc) {
      var colourTable = [];
      for (var c = 0; c < 16; ++c)
        colourTable.push([palette[3 * c], palette[3 * c + 1], palette[3 * c + 2]]);
      var gif = gifenc.GIFEncoder();
      for (var f = 0; f < count; ++f)
        gif.writeFrame(range.subarray(f * 900, f * 900 + 900), 30, 30,
                       { palette: colourTable, delay: delay * 10, repeat: 0 });
      gif.finish();
      download(new Blob([gif.bytes()], { type: "image/gif" }), gifName, "image/gif");
    }, function (error) { say("Cannot make the GIF: " + error); });
  }

  // Ctrl+C: the frame as a 30 x 30 PNG on the system clipboard where the browser allows it; the
  // editor keeps its own copy either way.
  function copyFrame(pixels) {
    if (!navigator.clipboard || !navigator.clipboard.write || typeof ClipboardItem === "undefined")
      return;
    var palette = colours();
    var picture = document.createElement("canvas");
    picture.width = 30;
    picture.height = 30;
    var image = picture.getContext("2d").createImageData(30, 30);
    for (var i = 0; i < 900; ++i) {
      image.data[4 * i] = palette[3 * pixels[i]];
      image.data[4 * i + 1] = palette[3 * pixels[i] + 1];
      image.data[4 * i + 2] = palette[3 * pixels[i] + 2];
      image.data[4 * i + 3] = 255;
    }
    picture.getContext("2d").putImageData(image, 0, 0);
    picture.toBlob(function (blob) {
      navigator.clipboard.write([new ClipboardItem({ "image/png": blob })]).then(
        function () { window.vgaspriteClipboardWrites = (window.vgaspriteClipboardWrites || 0) + 1; },
        function () {});
    }, "image/png");
  }

  // A 30 x 30 picture whose every pixel is one of the 16 colours, as colour indices; else null.
  function framePixels(bitmap) {
    if (bitmap.width !== 30 || bitmap.height !== 30) return null;
    var picture = document.createElement("canvas");
    picture.width = 30;
    picture.height = 30;
    var context = picture.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    var data = context.getImageData(0, 0, 30, 30).data;
    var palette = colours();
    var pixels = new Uint8Array(900);
    for (var i = 0; i < 900; ++i) {
      var found = -1;
      for (var c = 0; c < 16 && found < 0; ++c)
        if (data[4 * i] === palette[3 * c] && data[4 * i + 1] === palette[3 * c + 1] &&
            data[4 * i + 2] === palette[3 * c + 2])
          found = c;
      if (found < 0 || data[4 * i + 3] !== 255) return null;
      pixels[i] = found;
    }
    return pixels;
  }

  // Ctrl+V: a frame from the system clipboard where the browser allows reading it, handed to the
  // editor with the key; without one the editor pastes its own copy.
  function pasteFrame() {
    function deliver(pixels) {
      if (!pixels) return Module._vgasprite_pasted(0);
      var ptr = Module._malloc(900);
      Module.HEAPU8.set(pixels, ptr);
      Module._vgasprite_pasted(ptr);
      Module._free(ptr);
    }
    if (!navigator.clipboard || !navigator.clipboard.read) return deliver(null);
    navigator.clipboard.read().then(function (items) {
      var item = items.find(function (i) { return i.types.indexOf("image/png") >= 0; });
      if (!item) return deliver(null);
      return item.getType("image/png").then(createImageBitmap).then(function (bitmap) {
        deliver(framePixels(bitmap));
      });
    }).catch(function () { deliver(null); });
  }

  function downloadSaved() {
    var name = document.getElementById("saved").value;
    var format = document.getElementById("format").value;
    if (!name || !fs) return say(words.noSavedToDownload);
    var path = sprites + "/" + name;
    var base = name.replace(/\.qba$/i, "");
    if (format === "qba") return download(fs.readFile(path), name, "application/octet-stream");
    var frames = spriteFrames(path);
    if (!frames) return say(words.notASprite(name));
    var made = format === "png" ? pngStrip(frames, colours()) : gifLoop(frames, colours());
    made.then(function (blob) {
      download(blob, base + (format === "png" ? ".png" : ".gif"), blob.type);
    }, function (error) { say(words.cannotMake(format.toUpperCase(), error)); });
  }
  document.getElementById("download").addEventListener("click", downloadSaved);
  document.getElementById("saved").addEventListener("focus", refreshSaved);

  // A name for the folder that the editor can type: letters, digits, "-" and "_".
  function folderName(fileName) {
    var base = fileName.replace(/^.*[\\/]/, "").replace(/\.qba$/i, "");
    base = base.replace(/[^A-Za-z0-9_-]/g, "_").slice(0, 40);
    return base || "sprite";
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Puts the bytes into the sprite folder under a free name (never over another sprite) and
  // has the editor open them; a file that is no sprite is refused before anything is written.
  function openBytes(bytes, fileName) {
    if (takenOver) return say(words.notOpened(fileName, words.elsewhereNow));
    if (!fs || !Module._vgasprite_check_sprite) return say(words.stillStarting);
    var problem = withString("", bytes.length, function (unused, ptr) {
      Module.HEAPU8.set(bytes, ptr);
      return Module.UTF8ToString(Module._vgasprite_check_sprite(ptr, bytes.length));
    });
    if (problem) return say(words.notOpened(fileName, problem));
    var base = folderName(fileName);
    var name = base;
    for (var n = 2; exists(sprites + "/" + name + ".qba"); ++n) {
      if (sameBytes(fs.readFile(sprites + "/" + name + ".qba"), bytes)) break;
      name = base + "-" + n;
    }
    fs.writeFile(sprites + "/" + name + ".qba", bytes);
    withString(name, 0, function (namePtr) { Module._vgasprite_open(namePtr); });
    refreshSaved();
    say(words.opened(fileName, name + ".qba"));
  }

  function openFile(file) {
    if (!file) return;
    if (file.size > 65536) return say(words.notOpened(file.name, words.tooLarge));
    file.arrayBuffer().then(function (buffer) { openBytes(new Uint8Array(buffer), file.name); });
  }
  document.getElementById("picker").addEventListener("change", function () {
    openFile(this.files[0]);
    this.value = "";
  });
  stage.addEventListener("dragover", function (e) {
    e.preventDefault();
    stage.classList.add("dropping");
  });
  stage.addEventListener("dragleave", function () { stage.classList.remove("dropping"); });
  stage.addEventListener("drop", function (e) {
    e.preventDefault();
    stage.classList.remove("dropping");
    if (e.dataTransfer && e.dataTransfer.files.length) openFile(e.dataTransfer.files[0]);
  });

  // The running editor's frames as Save would write them, or null when no editor runs.
  function editorFrames() {
    if (!Module._vgasprite_editor_frames) return null;
    var ptr = Module._malloc(65536);
    try {
      var size = Module._vgasprite_editor_frames(ptr, 65536);
      return size < 0 ? null : Module.HEAPU8.slice(ptr, ptr + size);
    } finally {
      Module._free(ptr);
    }
  }
  function framesUnsaved() {
    return !!Module._vgasprite_frames_unsaved && Module._vgasprite_frames_unsaved() === 1;
  }
  function downloadFrames() {
    var bytes = editorFrames();
    if (bytes) download(bytes, "unsaved.qba", "application/octet-stream");
    else say(words.noEditor);
  }
  var framesButton = { id: "download-frames", text: words.downloadFrames, act: downloadFrames };

  // The newest recovery copy's bytes, or null.
  function recoveredCopy() {
    var ptr = Module._malloc(65536);
    try {
      var size = Module._vgasprite_recovered_copy(ptr, 65536);
      return size < 0 ? null : Module.HEAPU8.slice(ptr, ptr + size);
    } finally {
      Module._free(ptr);
    }
  }

  // Frames an earlier visit left unsaved: open them (as a sprite of the folder), download them,
  // or let them be. The copy itself stays among the recovery copies either way.
  function offerRecovered(when) {
    var banner = document.getElementById("offer");
    document.getElementById("offer-text").textContent =
      words.keptFrom(when);
    banner.hidden = false;
    fit();
    function answered() {
      Module._vgasprite_recovery_answered();
      banner.hidden = true;
      fit();
    }
    document.getElementById("offer-open").onclick = function () {
      var bytes = recoveredCopy();
      if (bytes) openBytes(bytes, "recovered.qba");
      else say(words.keptUnreadable);
      answered();
    };
    document.getElementById("offer-download").onclick = function () {
      var bytes = recoveredCopy();
      if (bytes) download(bytes, "recovered.qba", "application/octet-stream");
    };
    document.getElementById("offer-dismiss").onclick = answered;
    // Enter on the editor's own offer opened the copy: the offer is answered (after the
    // editor's call that tells it has returned).
    Module.vgaspriteOfferTaken = function () {
      setTimeout(answered, 0);
    };
  }

  document.getElementById("restart").addEventListener("click", function () {
    document.getElementById("ended").hidden = true;
    fit();
    if (Module.vgaspriteRestart) Module.vgaspriteRestart();
  });

  // --- one editing tab --------------------------------------------------------------------------
  // The editor runs in one tab of the browser at a time, so that two never write the same
  // folder from two views of it. A second tab waits (and starts when the first one closes), or
  // takes the editor over; the tab that loses it stops taking input and writing.
  var lockName = "vgasprite-editor";
  var takeOverMark = "vgasprite-take-over";
  var takenOver = false;
  var leaving = false;

  function holdEditor(start) {
    var started = false;
    function startOnce() {
      if (started) return;
      started = true;
      start();
    }
    function run(lock) {
      if (!lock) return null;
      hideNotice("elsewhere");
      startOnce();
      return new Promise(function () {});  // held while the tab is open
    }
    function lost(error) {
      var aborted = error && error.name === "AbortError";
      if (started && aborted) stopHere();
      // A browser that grants no lock here (an opaque origin, say): this tab edits alone.
      else if (!started && !aborted) startOnce();
    }
    function ask(options, then) {
      try {
        navigator.locks.request(lockName, options, then).catch(lost);
      } catch (error) {
        lost(error);
      }
    }
    function steal() {
      ask({ steal: true }, run);
    }
    if (!navigator.locks || !navigator.locks.request) return startOnce();
    var mark = null;
    try {
      mark = sessionStorage.getItem(takeOverMark);
      sessionStorage.removeItem(takeOverMark);
    } catch (e) {
      // no session storage: this tab asks as any other
    }
    if (mark) return steal();
    ask({ ifAvailable: true }, function (lock) {
      if (lock) return run(lock);
      var waiting = new AbortController();
      showNotice("elsewhere", words.elsewhere, [{
        id: "take-over", text: words.takeOver, act: function () {
          waiting.abort();
          steal();
        } }]);
      ask({ signal: waiting.signal }, run);
      return null;
    });
  }

  // Another tab has taken the editor over: this one sends what it had written and then writes
  // nothing more. Taking it back reloads the page, which reads the folder as the other tab left
  // it.
  function stopHere() {
    takenOver = true;
    if (Module.vgaspriteStorage) Module.vgaspriteStorage.stop();
    if (Module._vgasprite_hold_input) Module._vgasprite_hold_input();
    var buttons = [{ id: "take-over", text: words.takeOver, act: function () {
      try {
        sessionStorage.setItem(takeOverMark, "1");
      } catch (e) {
        // the reloaded page waits for the other tab instead
      }
      leaving = true;
      location.reload();
    } }];
    var unsaved = framesUnsaved();
    if (unsaved) buttons.push(framesButton);
    document.getElementById("offer").hidden = true;  // its answers belong to the editing tab
    showNotice("elsewhere", words.stopped + (unsaved ? words.stoppedUnsaved : ""), buttons);
  }

  // --- the browser's storage ----------------------------------------------------------------------
  var storageFailing = null;  // the kind of the failure the line says
  var storageWords = {
    full: words.storageFull,
    refused: words.storageRefused,
    failed: words.storageFailed,
  };
  function storageFailed(kind, detail) {
    // Each later write that fails says the same: the line and its button stay as they are.
    if (storageFailing === kind) return;
    storageFailing = kind;
    showNotice("storage", (storageWords[kind] || storageWords.failed) + " (" + detail + ")",
               [framesButton]);
  }
  function storageBack() {
    storageFailing = null;
    hideNotice("storage");
    say(words.storageBack);
  }

  // Closing the tab or leaving the page with frames that were never saved, or with files the
  // storage did not take, asks first.
  window.addEventListener("beforeunload", function (event) {
    if (leaving) return;
    var unsaved = true;  // a program that cannot answer may hold them
    try {
      unsaved = framesUnsaved();
    } catch (e) {
      // asked below
    }
    if (!unsaved && !storageFailing) return;
    event.preventDefault();
    event.returnValue = "";
  });

  // The program's code, compiled while it arrives and while the program's script still loads;
  // the script then only instantiates it. A server that sends the .wasm under another type
  // gets it compiled once it is all there. From a local folder, where the browser fetches
  // nothing, the code comes from a script that holds a copy of it (vgasprite-wasm.js).
  function compileProgram() {
    if (location.protocol === "file:") {
      return new Promise(function (resolve, reject) {
        var script = document.createElement("script");
        script.src = "vgasprite-wasm.js";
        script.onload = function () {
          var text = atob(window.vgaspriteWasm);
          delete window.vgaspriteWasm;
          var bytes = new Uint8Array(text.length);
          for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
          resolve(WebAssembly.compile(bytes));
        };
        script.onerror = function () { reject(new Error("vgasprite-wasm.js did not load")); };
        document.head.appendChild(script);
      });
    }
    var fetched = function () { return fetch("vgasprite.wasm", { credentials: "same-origin" }); };
    return WebAssembly.compileStreaming(fetched()).catch(function () {
      return fetched().then(function (response) {
        if (!response.ok) throw new Error("vgasprite.wasm: " + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) { return WebAssembly.compile(bytes); });
    });
  }
  var program = compileProgram();

  window.Module = {
    canvas: screen,
    vgaspriteLanguage: language,
    instantiateWasm: function (imports, receive) {
      program.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      }).catch(function (error) { say(words.cannotStart(error)); });
      return {};
    },
    presents: 0,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    vgaspriteShow: function (rgba, width, height) {
      if (screen.width !== width || screen.height !== height) {
        screen.width = width;
        screen.height = height;
        fit();
      }
      var pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      context.putImageData(new ImageData(pixels, width, height), 0, 0);
      if (!window.vgaspriteFirstFrameAt) {
        window.vgaspriteFirstFrameAt = performance.now();
        showBar();
        fit();
      }
      Module.presents++;
    },
    // A band of the picture that changed: its pixels, put at (left, top).
    vgaspriteShowBand: function (rgba, left, top, width, height) {
      var pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      context.putImageData(new ImageData(pixels, width, height), left, top);
      Module.presents++;
    },
    vgaspriteToggleFullScreen: toggleFullScreen,
    vgaspriteBeep: beep,
    vgaspriteExport: exportFrames,
    vgaspriteCopyFrame: copyFrame,
    vgaspritePasteFrame: pasteFrame,
    vgaspriteEnded: function () {
      document.getElementById("ended").hidden = false;
      fit();
    },
    vgaspriteStorageReady: function (fileSystem) {
      fs = fileSystem;
      if (!exists(sprites)) fs.mkdir(sprites);
      refreshSaved();
    },
    vgaspriteOfferRecovered: offerRecovered,
    vgaspriteHoldEditor: holdEditor,
    vgaspriteStorageFailed: storageFailed,
    vgaspriteStorageBack: storageBack,
    vgaspriteStored: function () {
      refreshSaved();
      window.vgaspriteStoredCount = (window.vgaspriteStoredCount || 0) + 1;
    },
  };
  // The page is laid out once the first picture is drawn (vgaspriteShow), not before: a layout
  // now would hold up the start.
})();
