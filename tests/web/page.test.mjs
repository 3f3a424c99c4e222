// The editor's page in a real browser: Debian's Chromium, headless, driven through the DevTools
// protocol (puppeteer-core; no browser is downloaded). The window end-to-end test's actions are
// done with the page's pointer and keys, and the result is compared with the script host doing
// the same: the canvas pixel for pixel against the host's `dump`, the saved sprite byte for byte.
// Also: a reload keeps the sprite, a dropped .qba opens, the picture is sharp at a whole scale;
// and the page keeps every sprite: the offer's buttons leave the editor running, tabs of one
// browser edit one at a time and never remove each other's files, a storage that refuses writes
// is said and the frames stay offered, and leaving with unsaved frames asks.
// Reports the time to the first drawn frame and the page's memory.
//
//   VGASPRITE_BINARY=build/release/vgasprite VGASPRITE_SITE=build/web/site \
//     node --test tests/web/
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

const here = path.dirname(new URL(import.meta.url).pathname);
const source = path.resolve(here, "../..");
const require = createRequire(path.join(source, "web/package.json"));
const puppeteer = require("puppeteer-core");

const binary = path.resolve(process.env.VGASPRITE_BINARY || "build/release/vgasprite");
const site = path.resolve(process.env.VGASPRITE_SITE || "build/web/site");
const chromium = process.env.VGASPRITE_CHROMIUM || "/usr/bin/chromium";
const work = fs.mkdtempSync(path.join(os.tmpdir(), "vgasprite-page-"));
const keep = () => !!process.env.VGASPRITE_E2E_KEEP;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// --- the script host --------------------------------------------------------------------------

// Runs the script in a fresh folder (with the files given) and returns that folder.
function runScript(name, lines, files = {}) {
  const folder = path.join(work, "script-" + name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  for (const [file, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, file), bytes);
  const script = path.join(folder, "script.txt");
  fs.writeFileSync(script, lines.join("\n") + "\n");
  const run = spawnSync(binary, ["--script", script], {
    cwd: folder, timeout: 60000, env: { ...process.env, XDG_STATE_HOME: path.join(folder, "state") },
  });
  assert.equal(run.status, 0, `the script host failed on ${name}: ${run.stderr}`);
  return folder;
}

// The script host's way of doing what the page test does; the same helpers build both.
class Actions {
  constructor() {
    this.lines = [];
  }
  to(x, y) {
    this.lines.push(`mouse ${x} ${y}`, "pass 3");
  }
  press(x, y, button) {
    this.lines.push(`mouse ${x} ${y}`, "pass 2", `mouse ${x} ${y} ${button}`, "pass 3",
                    `mouse ${x} ${y}`, "pass 2");
  }
  // Pressed and let go between two passes: exactly one pass sees it (Neu redraws, and the
  // redraw's preview noise must come from as many draws on both sides).
  click(x, y, button) {
    this.lines.push(`mouse ${x} ${y}`, "pass 2", `mouse ${x} ${y} ${button}`, "pass 1",
                    `mouse ${x} ${y}`, "pass 2");
  }
  key(name) {
    this.lines.push(`key ${name}`, "pass 2");
  }
  type(text) {
    this.lines.push(`type ${text}`, "pass 2");
  }
}

// --- the page -----------------------------------------------------------------------------------

let server;
let address;
let browser;
let firstFrameMs = 0;
// What every page of the run wrote to its console, for the check that the storage never warns.
const consoleLines = [];

async function startServer() {
  const portFile = path.join(work, "port");
  server = spawn("python3", [path.join(source, "web/serve.py"), site, "--port-file", portFile],
                 { stdio: ["ignore", "ignore", "inherit"] });
  for (let i = 0; i < 200 && !fs.existsSync(portFile); ++i) await sleep(25);
  const port = fs.readFileSync(portFile, "utf8").trim();
  address = `http://127.0.0.1:${port}/`;
}

class Page {
  // `editor` false: the page is not waited for to draw (a tab that waits for another).
  static async open(query, context = browser, { editor = true } = {}) {
    const page = new Page(await context.newPage());
    await page.load(query, undefined, { editor });
    return page;
  }
  constructor(page) {
    this.page = page;
    this.errors = [];
    this.dialogs = [];
    page.on("pageerror", (e) => this.errors.push(e.message));
    page.on("console", (m) => consoleLines.push(m.text()));
    // Leaving with unsaved frames asks; the test's own reloads go ahead.
    page.on("dialog", (d) => {
      this.dialogs.push(d.type());
      d.accept().catch(() => {});
    });
  }
  async load(query, viewport = { width: 1400, height: 1040 }, { editor = true } = {}) {
    await this.page.setViewport(viewport);
    const started = Date.now();
    await this.page.goto(address + (query || ""), { waitUntil: "load" });
    if (!editor) return;
    await this.drawn();
    this.firstFrameMs = await this.page.evaluate(() => window.vgaspriteFirstFrameAt);
    this.loadMs = Date.now() - started;
  }
  // The editor has drawn its first picture.
  async drawn() {
    await this.page.waitForFunction(() => window.vgaspriteFirstFrameAt > 0, { timeout: 20000 });
    await this.measure();
  }
  async measure() {
    this.rect = await this.page.evaluate(() => {
      const r = document.getElementById("screen").getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    this.scale = this.rect.width / 640;
  }
  async settle() {
    await sleep(120);  // a dozen passes at 100 a second
  }
  // The pointer onto canvas pixel (x, y): the middle of its square on the page.
  async to(x, y) {
    await this.page.mouse.move(this.rect.left + (x + 0.5) * this.scale,
                               this.rect.top + (y + 0.5) * this.scale);
    await this.settle();
  }
  async press(x, y, button) {
    await this.to(x, y);
    await this.page.mouse.down({ button });
    await this.settle();
    await this.page.mouse.up({ button });
    await this.settle();
  }
  async click(x, y, button) {
    await this.to(x, y);
    await this.page.mouse.down({ button });
    await this.page.mouse.up({ button });
    await this.settle();
  }
  async key(name) {
    await this.page.keyboard.press(name);
    await this.settle();
  }
  async chord(modifier, name) {
    await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(name);
    await this.page.keyboard.up(modifier);
    await this.settle();
  }
  async type(text) {
    await this.page.keyboard.type(text, { delay: 20 });
    await this.page.keyboard.press("Enter");
    await this.settle();
  }
  // Differences between the canvas and a dump of colour indices, through the editor's colours.
  async differences(dump) {
    return this.page.evaluate((b64) => {
      const dump = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const ptr = Module._malloc(48);
      Module._vgasprite_colours(ptr);
      const colours = Module.HEAPU8.slice(ptr, ptr + 48);
      Module._free(ptr);
      const canvas = document.getElementById("screen");
      if (canvas.width * canvas.height !== dump.length)
        return { count: -1, detail: `canvas ${canvas.width}x${canvas.height}` };
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let count = 0;
      let detail = "";
      for (let i = 0; i < dump.length; ++i) {
        const c = dump[i];
        const same = data[4 * i] === colours[3 * c] && data[4 * i + 1] === colours[3 * c + 1] &&
                     data[4 * i + 2] === colours[3 * c + 2];
        if (!same && count++ === 0)
          detail = `first at (${i % canvas.width}, ${Math.floor(i / canvas.width)}): page ` +
                   `${data[4 * i]},${data[4 * i + 1]},${data[4 * i + 2]}, expected colour ${c}`;
      }
      return { count, detail };
    }, dump.toString("base64"));
  }
  // The canvas shows the dump (retried while the page catches up).
  async expectPicture(name, dump) {
    let result;
    for (let attempt = 0; attempt < 30; ++attempt) {
      result = await this.differences(dump);
      if (result.count === 0) return;
      await sleep(100);
    }
    await this.page.screenshot({ path: path.join(work, name + "-page.png") });
    assert.fail(`${name}: ${result.count} canvas pixels differ from the script host's dump, ` +
                `${result.detail} (pictures in ${work})`);
  }
  async storedWrites() {
    return this.page.evaluate(() => window.vgaspriteStoredCount || 0);
  }
  async waitStored(before) {
    await this.page.waitForFunction((n) => (window.vgaspriteStoredCount || 0) > n,
                                    { timeout: 10000 }, before);
  }
  // Until every file the page changed is in the browser's storage.
  async waitAllStored() {
    await this.page.waitForFunction(() => !Module.vgaspriteStorage.pending(), { timeout: 10000 });
  }
  async file(name) {
    const bytes = await this.page.evaluate((n) => {
      try {
        return Array.from(Module.FS.readFile("/vgasprite/sprites/" + n));
      } catch (e) {
        return null;
      }
    }, name);
    return bytes && Buffer.from(bytes);
  }
  async savedList() {
    return this.page.evaluate(() =>
      Array.from(document.querySelectorAll("#saved option")).map((o) => o.value));
  }
  // Every record of the browser's storage as path -> bytes (null for a folder), read from the
  // database itself rather than the page's view of it.
  async stored() {
    const records = await this.page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open("/vgasprite");
      request.onerror = () => reject(String(request.error));
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) {
          db.close();
          return resolve([]);
        }
        const all = [];
        const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) {
            db.close();
            return resolve(all);
          }
          const c = at.value && at.value.contents;
          all.push([String(at.key), c ? btoa(String.fromCharCode(...new Uint8Array(c))) : null]);
          at.continue();
        };
        cursor.onerror = () => reject(String(cursor.error));
      };
    }));
    return new Map(records.map(([key, b64]) => [key, b64 === null ? null : Buffer.from(b64, "base64")]));
  }
  // Waits until the storage holds a record whose path matches (and whose bytes `accept`).
  async waitRecord(pattern, accept = () => true, timeout = 10000) {
    for (const end = Date.now() + timeout; Date.now() < end; await sleep(100)) {
      const records = [...(await this.stored()).entries()];
      const found = records.find(([k, bytes]) => pattern.test(k) && accept(bytes));
      if (found) return found[0];
    }
    assert.fail(`no record matching ${pattern} in the storage`);
  }
  async pixel(x, y) {
    return this.page.evaluate((px, py) => Array.from(document.getElementById("screen")
      .getContext("2d").getImageData(px, py, 1, 1).data.slice(0, 3)).join(","), x, y);
  }
  // A left press on grid point (x, y) changes the picture there: the editor takes input.
  async paints(x, y) {
    await this.measure();  // a line above the picture may have come or gone
    const before = await this.pixel(x, y);
    await this.press(x, y, "left");
    for (let i = 0; i < 20; ++i) {
      if ((await this.pixel(x, y)) !== before) return true;
      await sleep(50);
    }
    return false;
  }
  async save(name) {
    const before = await this.storedWrites();
    await this.press(172, 440, "left");
    await this.type(name);
    await this.to(200, 460);
    return before;
  }
  async notice(id) {
    return this.page.evaluate((i) => {
      const line = document.getElementById(i);
      return line && !line.hidden ? line.textContent : null;
    }, id);
  }
}

// Downloads of the context into a folder of their own; `take(name)` waits for the whole file.
async function downloadsOf(context, name) {
  const folder = path.join(work, "downloads-" + name);
  fs.mkdirSync(folder, { recursive: true });
  const cdp = await browser.target().createCDPSession();
  // Held while the context lives: the behaviour ends with the session.
  await cdp.send("Browser.setDownloadBehavior",
                 { behavior: "allow", downloadPath: folder, browserContextId: context.id });
  return async (file) => {
    const where = path.join(folder, file);
    let size = -1;
    for (let i = 0; i < 100; ++i) {
      await sleep(50);
      if (!fs.existsSync(where)) continue;
      const now = fs.statSync(where).size;
      if (now > 0 && now === size) break;
      size = now;
    }
    assert.ok(fs.existsSync(where), `no ${file} downloaded`);
    return fs.readFileSync(where);
  };
}

// --- the session --------------------------------------------------------------------------------

// Both sides do the same things; the page in the mode the script names.
function session(mode) {
  // German, as the script host's comfort mode is unless told (the browser's language would
  // choose otherwise); tests/web/language.test.mjs tests the two languages.
  const query = mode === "classic" ? "?classic" : "?lang=de";
  const header = mode === "classic" ? [] : ["mode comfort"];
  let page;
  const script = new Actions();
  script.lines.push(...header);

  const both = async (f) => {
    f(script);
    await f(page);
  };
  const dumpNow = (name, extra = []) => {
    const folder = runScript(`${mode}-${name}`, [...script.lines, "dump screen.raw", ...extra]);
    return { dump: fs.readFileSync(path.join(folder, "screen.raw")), folder };
  };

  describe(`the page in ${mode} mode`, () => {
    let context;
    before(async () => {
      // Storage of its own: the folder starts empty, as the script host's does.
      context = await browser.createBrowserContext();
      page = await Page.open(query, context);
      if (mode === "classic") firstFrameMs = page.firstFrameMs;
    });
    after(async () => {
      if (context) await context.close();
    });

    test("the start screen equals the script host's", async () => {
      assert.ok(page.scale >= 1 && Number.isInteger(page.scale),
                `the canvas is at scale ${page.scale}, not a whole number`);
      await both((s) => s.to(180, 180));
      await both((s) => s.to(200, 460));
      await page.expectPicture(`${mode}-start`, dumpNow("start").dump);
    });

    test("paint, erase, key commands and Speichern equal the script host's", async () => {
      for (const [x, y] of [[36, 36], [48, 36], [60, 36], [60, 48], [120, 120]])
        await both((s) => s.press(x, y, "left"));
      await both((s) => s.press(48, 36, "right"));
      await both((s) => s.to(200, 460));
      await both((s) => s.key("s"));
      await both((s) => s.key(s instanceof Page ? "ArrowRight" : "right"));
      const stored = await page.storedWrites();
      await both((s) => s.press(172, 440, "left"));
      await both((s) => s.type("sprite"));
      await both((s) => s.to(200, 460));
      const { dump, folder } = dumpNow("saved");
      await page.expectPicture(`${mode}-saved`, dump);
      await page.waitStored(stored);
      const expected = fs.readFileSync(path.join(folder, "sprite.qba"));
      const saved = await page.file("sprite.qba");
      assert.ok(saved, "no sprite.qba in the page's folder");
      assert.equal(saved.length, 12007);
      assert.ok(saved.equals(expected), "the page's sprite.qba differs from the script host's");
      assert.ok((await page.savedList()).includes("sprite.qba"), "sprite.qba not in the page's list");
    });

    test("Laden after Neu brings the sprite back as in the script host", async () => {
      await both((s) => s.click(45, 440, "left"));  // Neu
      await both((s) => s.to(200, 460));
      await page.expectPicture(`${mode}-new`, dumpNow("new").dump);
      if (mode === "comfort") {
        // Ctrl+Z brings back the frames Neu cleared; Ctrl+Y clears them again.
        await both((s) => (s instanceof Page ? s.chord("Control", "z") : s.key("ctrl+z")));
        await page.expectPicture(`${mode}-undone`, dumpNow("undone").dump);
        await both((s) => (s instanceof Page ? s.chord("Control", "y") : s.key("ctrl+y")));
        await page.expectPicture(`${mode}-redone`, dumpNow("redone").dump);
      }
      await both((s) => s.press(98, 440, "left"));  // Laden
      await both((s) => s.type("sprite"));
      await both((s) => s.to(200, 460));
      await page.expectPicture(`${mode}-loaded`, dumpNow("loaded").dump);
    });

    test("the help pages come from the page's own copy, as in the script host", async () => {
      await both((s) => s.press(612, 440, "left"));
      await page.expectPicture(`${mode}-help`, dumpNow("help").dump);
      for (let i = 0; i < 6; ++i) await both((s) => s.key(s instanceof Page ? " " : "space"));
      await both((s) => s.to(200, 460));
      await page.expectPicture(`${mode}-after-help`, dumpNow("after-help").dump);
    });

    test("a reload keeps the sprite in the browser's storage", async () => {
      const before = await page.file("sprite.qba");
      await page.load(query);
      const after = await page.file("sprite.qba");
      assert.ok(after && after.equals(before), "sprite.qba is not the same after the reload");
      assert.ok((await page.savedList()).includes("sprite.qba"), "sprite.qba not listed");
      // A fresh editor on the kept file: Laden shows the saved frames.
      const fresh = new Actions();
      fresh.lines.push(...header);
      const again = async (f) => {
        f(fresh);
        await f(page);
      };
      await again((s) => s.to(200, 460));
      await again((s) => s.press(98, 440, "left"));
      await again((s) => s.type("sprite"));
      await again((s) => s.to(200, 460));
      const saved = fs.readFileSync(path.join(work, `script-${mode}-saved`, "sprite.qba"));
      const folder = runScript(`${mode}-reloaded`, [...fresh.lines, "dump screen.raw"],
                               { "sprite.qba": saved });
      await page.expectPicture(`${mode}-reloaded`, fs.readFileSync(path.join(folder, "screen.raw")));
      // Both ends of this session go on from here for the drop.
      script.lines = fresh.lines;
      script.files = { "sprite.qba": saved };
    });

    test("a dropped .qba opens as Laden would open it", async () => {
      // A sprite of its own: the script host paints and saves it.
      const maker = runScript(`${mode}-dropped-maker`, [
        ...header, "mouse 96 96", "pass 2", "mouse 96 96 left", "pass 3", "mouse 200 200 left",
        "pass 3", "mouse 200 460", "pass 2", "mouse 172 440", "pass 2", "mouse 172 440 left",
        "pass", "mouse 172 440", "type other", "pass 2", "key esc", "pass",
      ]);
      const other = fs.readFileSync(path.join(maker, "other.qba"));
      await page.page.evaluate((b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], "other.qba"));
        document.getElementById("stage").dispatchEvent(
          new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, other.toString("base64"));
      await page.settle();
      await page.to(200, 460);
      // The script host loads the same file with Laden from the same screen.
      const expected = new Actions();
      expected.lines = [...script.lines];
      expected.press(98, 440, "left");
      expected.type("other");
      expected.to(200, 460);
      const folder = runScript(`${mode}-dropped`, [...expected.lines, "dump screen.raw"],
                               { ...script.files, "other.qba": other });
      await page.expectPicture(`${mode}-dropped`, fs.readFileSync(path.join(folder, "screen.raw")));
      const kept = await page.file("other.qba");
      assert.ok(kept && kept.equals(other), "the dropped file is not in the page's folder");
    });

    test("a file that is no sprite is refused and nothing is written", async () => {
      await page.page.evaluate(() => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array([1, 2, 3])], "broken.qba"));
        document.getElementById("stage").dispatchEvent(
          new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      });
      await page.settle();
      const message = await page.page.evaluate(() =>
        document.getElementById("message").textContent);
      assert.match(message, mode === "classic" ? /broken\.qba was not opened/ :
                                                 /broken\.qba wurde nicht geöffnet/);
      assert.equal(await page.file("broken.qba"), null);
      assert.deepEqual(page.errors, []);
    });

    if (mode === "comfort") {
      test("unsaved frames mark the tab's title, and Esc asks once before it ends", async () => {
        const title = () => page.page.evaluate(() => document.title);
        const ended = () => page.page.evaluate(() => !document.getElementById("ended").hidden);
        assert.ok(!(await title()).startsWith("*"), `before painting the title is ${await title()}`);
        // Colour 1 first, so that the cell surely changes.
        await page.press(395, 80, "left");
        await page.press(100, 100, "left");
        await page.page.waitForFunction(() => document.title.startsWith("*"), { timeout: 5000 });
        await page.key("Escape");
        await sleep(300);
        assert.equal(await ended(), false, "Esc ended the editor with unsaved frames");
        // Another key goes on editing; undoing the cell leaves nothing unsaved.
        await page.key("a");
        await page.chord("Control", "z");
        await page.page.waitForFunction(() => !document.title.startsWith("*"), { timeout: 5000 });
        assert.equal(await ended(), false);
        assert.deepEqual(page.errors, []);
      });
    }

    test("Esc ends the editor; the page offers a new start, which begins as the program does",
         async () => {
      await page.key("Escape");
      await page.page.waitForSelector("#ended:not([hidden])", { timeout: 5000 });
      await page.page.click("#restart");
      await page.settle();
      await page.measure();
      const fresh = new Actions();
      fresh.lines.push(...header);
      for (const [x, y] of [[180, 180], [200, 460]]) {
        fresh.to(x, y);
        await page.to(x, y);
      }
      const folder = runScript(`${mode}-restarted`, [...fresh.lines, "dump screen.raw"]);
      await page.expectPicture(`${mode}-restarted`, fs.readFileSync(path.join(folder, "screen.raw")));
    });

    test("downloads: the .qba, and the PNG strip and looping GIF as the export makes them",
         async () => {
      const folder = path.join(work, `downloads-${mode}`);
      fs.mkdirSync(folder, { recursive: true });
      const cdp = await browser.target().createCDPSession();
      await cdp.send("Browser.setDownloadBehavior",
                     { behavior: "allow", downloadPath: folder, browserContextId: context.id });
      const fetched = async (format, name) => {
        await page.page.evaluate(() => document.getElementById("saved").focus());
        await page.page.select("#saved", "sprite.qba");
        await page.page.select("#format", format);
        await page.page.click("#download");
        const file = path.join(folder, name);
        // The browser may show the file before it has written all of it: wait for its size to
        // hold still.
        let size = -1;
        for (let i = 0; i < 100; ++i) {
          await sleep(50);
          if (!fs.existsSync(file)) continue;
          const now = fs.statSync(file).size;
          if (now > 0 && now === size) break;
          size = now;
        }
        assert.ok(fs.existsSync(file), `no ${name} downloaded`);
        return fs.readFileSync(file);
      };
      const saved = await page.file("sprite.qba");
      assert.ok((await fetched("qba", "sprite.qba")).equals(saved), "the .qba download differs");
      fs.writeFileSync(path.join(work, "sprite.qba"), saved);
      for (const out of ["native.png", "native.gif"]) {
        const run = spawnSync(binary, ["export", "sprite.qba", "-o", out], { cwd: work });
        assert.equal(run.status, 0, `export ${out}: ${run.stderr}`);
      }
      // Both pictures decoded by the browser: every frame's pixels, the frame time, the loop.
      const decode = (bytes, type) => page.page.evaluate(async (b64, mime) => {
        const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const decoder = new ImageDecoder({ data, type: mime });
        await decoder.tracks.ready;
        const track = decoder.tracks.selectedTrack;
        const frames = [];
        for (let i = 0; i < track.frameCount; ++i) {
          const { image } = await decoder.decode({ frameIndex: i });
          const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight);
          const context2d = canvas.getContext("2d");
          context2d.drawImage(image, 0, 0);
          const pixels = context2d.getImageData(0, 0, canvas.width, canvas.height).data;
          frames.push({ width: canvas.width, height: canvas.height, duration: image.duration,
                        pixels: btoa(String.fromCharCode(...pixels)) });
          image.close();
        }
        return { count: track.frameCount, repetition: String(track.repetitionCount), frames };
      }, bytes.toString("base64"), type);
      const png = await decode(await fetched("png", "sprite.png"), "image/png");
      const nativePng = await decode(fs.readFileSync(path.join(work, "native.png")), "image/png");
      assert.equal(png.frames[0].width, 300);
      assert.equal(png.frames[0].height, 30);
      assert.equal(png.frames[0].pixels, nativePng.frames[0].pixels,
                   "the PNG strip's pixels differ from the export's");
      const gif = await decode(await fetched("gif", "sprite.gif"), "image/gif");
      const nativeGif = await decode(fs.readFileSync(path.join(work, "native.gif")), "image/gif");
      assert.equal(gif.count, 10);
      assert.equal(gif.repetition, "Infinity", "the GIF does not loop for ever");
      assert.equal(gif.repetition, nativeGif.repetition);
      for (let f = 0; f < 10; ++f) {
        assert.equal(gif.frames[f].pixels, nativeGif.frames[f].pixels, `GIF frame ${f + 1} differs`);
        assert.equal(gif.frames[f].duration, nativeGif.frames[f].duration);
      }
      await cdp.detach();
    });

    test("unsaved frames are kept in the browser's storage and offered on the next visit",
         async () => {
      await page.load(query);  // a fresh editor: nothing unsaved yet
      const fresh = new Actions();
      fresh.lines.push(...header);
      const again = async (f) => {
        f(fresh);
        await f(page);
      };
      await again((s) => s.press(72, 72, "left"));
      await again((s) => s.press(84, 96, "left"));
      await again((s) => s.to(200, 460));
      await sleep(1500);  // the journal writes within a second of a change
      const stored = await page.storedWrites();
      if (stored === 0) await page.waitStored(0);
      await page.load(query);
      await page.page.waitForSelector("#offer:not([hidden])", { timeout: 5000 });
      const text = await page.page.$eval("#offer-text", (e) => e.textContent);
      assert.match(text, mode === "classic" ? /Unsaved frames from your visit of/ :
                                              /Ungesicherte Bilder Ihres Besuchs vom/);
      await page.measure();
      await page.page.click("#offer-open");
      await page.settle();
      const recovered = await page.file("recovered.qba");
      assert.ok(recovered, "Open them did not put recovered.qba into the folder");
      // The same frames saved by the script host: the copy holds what Save would write.
      fresh.press(172, 440, "left");
      fresh.type("recovered");
      const folder = runScript(`${mode}-recovered`, fresh.lines);
      assert.ok(recovered.equals(fs.readFileSync(path.join(folder, "recovered.qba"))),
                "the kept frames differ from the script host's save of the same frames");
      // Answered: the next visit does not offer them again (once the answer is stored).
      await page.waitAllStored();
      await page.load(query);
      await sleep(300);
      assert.equal(await page.page.$eval("#offer", (e) => e.hidden), true);
    });
  });
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, "vgasprite.js")), `no page in ${site}`);
  assert.ok(fs.existsSync(binary), `no vgasprite at ${binary}`);
  await startServer();
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // English pages where the address names no language, whatever the machine's locale.
    args: ["--no-sandbox", "--mute-audio", "--lang=en-US",
           `--user-data-dir=${path.join(work, "profile")}`],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  if (!keep()) fs.rmSync(work, { recursive: true, force: true });
  else console.log(`the pictures and logs are kept in ${work}`);
});

session("classic");
session("comfort");

// Comfort mode's tools on the page: the fill, the middle button's pick, Ctrl+S asking for a name
// and then writing without one, Ctrl+E downloading the GIF and the strip.
describe("the page's comfort tools", () => {
  let context, page, take;
  const script = new Actions();
  // English on both sides: the page's language is asked for, the script host's says it.
  script.lines.push("mode comfort", "lang en");
  const both = async (f) => {
    f(script);
    await f(page);
  };
  const ctrl = (name) => (s) => (s instanceof Page ? s.chord("Control", name) : s.key(`ctrl+${name}`));
  before(async () => {
    context = await browser.createBrowserContext();
    take = await downloadsOf(context, "tools");
    page = await Page.open("?lang=en", context);
  });
  after(async () => {
    if (context) await context.close();
  });

  test("fill, pick, Ctrl+S and Ctrl+E as the script host does them", async () => {
    await both((s) => s.to(180, 180));
    await both((s) => s.to(200, 460));
    await both((s) => s.press(36, 36, "left"));     // cell (3, 3) in 15
    await both((s) => s.press(395, 140, "left"));   // colour 4
    await both((s) => s.key("f"));
    await both((s) => s.press(60, 60, "left"));     // the empty region in 4
    await both((s) => s.press(36, 36, "middle"));   // 15 picked from (3, 3)
    await both((s) => s.press(390, 300, "left"));   // the point tool
    await both((s) => s.press(96, 96, "left"));     // (8, 8) in 15 again
    await both((s) => s.to(200, 460));
    const stored = await page.storedWrites();
    await both(ctrl("s"));                          // no file yet: the prompt
    await both((s) => s.type("tools"));
    await both((s) => s.press(120, 120, "right"));  // (10, 10) erased
    await both((s) => s.to(200, 460));
    await both(ctrl("s"));                          // to tools.qba, no prompt
    const folder = runScript("comfort-tools", [...script.lines, "dump screen.raw"]);
    await page.expectPicture("comfort-tools", fs.readFileSync(path.join(folder, "screen.raw")));
    await page.waitStored(stored);
    const saved = await page.file("tools.qba");
    assert.ok(saved && saved.equals(fs.readFileSync(path.join(folder, "tools.qba"))),
              "the page's tools.qba differs from the script host's");

    await both(ctrl("e"));
    const gif = await take("tools.gif");
    const png = await take("tools.png");
    assert.equal(gif.subarray(0, 6).toString("latin1"), "GIF89a");
    assert.equal(png.subarray(1, 4).toString("latin1"), "PNG");
    // Ten frames (the preview's range 1..10), each half a second (speed 50).
    const delays = [];
    for (let i = 0; i + 5 < gif.length; ++i)
      if (gif[i] === 0x21 && gif[i + 1] === 0xf9 && gif[i + 2] === 4) delays.push(gif[i + 4] | (gif[i + 5] << 8));
    assert.deepEqual(delays, Array(10).fill(50));
  });

  test("Ctrl+C puts the frame on the system clipboard as a PNG, Ctrl+V pastes it", async () => {
    await context.overridePermissions(new URL(address).origin, ["clipboard-read",
                                                                 "clipboard-write",
                                                                 "clipboard-sanitized-write"]);
    await page.page.bringToFront();
    await both(ctrl("c"));
    await page.page.waitForFunction(() => (window.vgaspriteClipboardWrites || 0) > 0,
                                    { timeout: 5000 });
    // What the clipboard holds: a 30 x 30 PNG of frame 1.
    const clip = await page.page.evaluate(async () => {
      const items = await navigator.clipboard.read();
      const blob = await items[0].getType("image/png");
      const bitmap = await createImageBitmap(blob);
      return [bitmap.width, bitmap.height];
    });
    assert.deepEqual(clip, [30, 30]);
    await both((s) => s.press(64, 400, "left"));  // frame 2
    await both((s) => s.to(200, 460));
    await both(ctrl("v"));
    await both((s) => s.to(200, 460));
    const folder = runScript("comfort-pasted", [...script.lines, "dump screen.raw"]);
    await page.expectPicture("comfort-pasted", fs.readFileSync(path.join(folder, "screen.raw")));
    // A frame another program put there: 30 x 30 pixels in colour 4 are pasted from the clipboard.
    await page.page.evaluate(async () => {
      const picture = document.createElement("canvas");
      picture.width = picture.height = 30;
      const context2d = picture.getContext("2d");
      context2d.fillStyle = "rgb(170, 0, 0)";
      context2d.fillRect(0, 0, 30, 30);
      const blob = await new Promise((resolve) => picture.toBlob(resolve, "image/png"));
      await navigator.clipboard.write([new ClipboardItem({ "image/png": blob })]);
    });
    await page.chord("Control", "v");
    for (let i = 0; i < 20 && (await page.pixel(12 * 7, 12 * 7)) !== "170,0,0"; ++i) await sleep(50);
    assert.equal(await page.pixel(12 * 7, 12 * 7), "170,0,0", "the clipboard's frame is not pasted");
  });
});

// --- the page keeps every sprite ----------------------------------------------------------------

// A sprite of the script host's own, for records put into the storage behind the page's back.
let madeSprite = null;
function aSprite() {
  if (!madeSprite) {
    const folder = runScript("a-sprite", [
      "mouse 96 96", "pass 2", "mouse 96 96 left", "pass 3", "mouse 200 460", "pass 2",
      "mouse 172 440", "pass 2", "mouse 172 440 left", "pass", "mouse 172 440", "type made",
      "pass 2", "key esc", "pass",
    ]);
    madeSprite = fs.readFileSync(path.join(folder, "made.qba"));
  }
  return madeSprite;
}

const recoveryCopy = /^\/vgasprite\/state\/vgasprite\/recovered\/[^/]+\.qba$/;

// A visit that paints and leaves (the journal has written its copy), then the next visit with
// the offer of the kept frames.
async function visitWithKeptFrames(context) {
  const page = await Page.open("", context);
  await page.press(144, 144, "left");
  await page.press(156, 168, "left");
  await page.to(200, 460);
  const copy = await page.waitRecord(recoveryCopy);
  const kept = (await page.stored()).get(copy);
  await page.load("");
  await page.page.waitForSelector("#offer:not([hidden])", { timeout: 5000 });
  return { page, kept };
}

describe("the offer of kept frames", () => {
  // Each button, then the editor goes on taking input, and the next visit shows what the answer
  // left: Open them and Dismiss answer the offer, Download leaves it standing.
  const rows = [
    { button: "#offer-open", answered: true, opened: true },
    { button: "#offer-dismiss", answered: true, opened: false },
    { button: "#offer-download", answered: false, opened: false, downloaded: true },
  ];
  for (const row of rows) {
    test(`${row.button}: the editor keeps running`, async () => {
      const context = await browser.createBrowserContext();
      const take = await downloadsOf(context, row.button.slice(1));
      const { page, kept } = await visitWithKeptFrames(context);
      await page.page.click(row.button);
      await page.settle();
      assert.ok(await page.paints(204, 204), "the editor takes no input after the answer");
      assert.ok(await page.paints(216, 228), "the editor takes no input after the answer");
      assert.deepEqual(page.errors, [], `${row.button} broke the program`);
      const opened = await page.file("recovered.qba");
      assert.equal(!!opened, row.opened, "recovered.qba in the folder");
      if (row.opened) assert.ok(opened.equals(kept), "Open them put other bytes into the folder");
      if (row.downloaded) assert.ok((await take("recovered.qba")).equals(kept), "the download differs");
      assert.equal(await page.page.$eval("#offer", (e) => e.hidden), row.answered,
                   "the offer is hidden exactly when answered");
      // The frames painted after the answer are kept and offered on the next visit.
      await page.to(200, 460);
      await page.waitRecord(recoveryCopy, (bytes) => bytes && !bytes.equals(kept));
      await page.load("");
      await sleep(500);
      const offered = await page.page.$eval("#offer", (e) => !e.hidden);
      // A visit that painted after the answer left frames of its own: the offer is of those.
      assert.ok(offered, "the frames painted after the answer are not offered");
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }

  test("Enter on the panel's offer opens the kept frames and answers the page's offer", async () => {
    const context = await browser.createBrowserContext();
    const { page } = await visitWithKeptFrames(context);
    const before = await page.pixel(146, 146);
    await page.key("Enter");
    let after = before;
    for (let i = 0; i < 40 && after === before; ++i) {
      await sleep(50);
      after = await page.pixel(146, 146);
    }
    assert.equal(after, "255,255,255", "the kept frames are not on the grid");
    await sleep(200);
    assert.equal(await page.page.$eval("#offer", (e) => e.hidden), true, "the page still offers");
    assert.match(await page.page.title(), /recovered copy/);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test("Dismiss is noted: a visit that leaves nothing unsaved is not offered the frames again",
       async () => {
    const context = await browser.createBrowserContext();
    const { page } = await visitWithKeptFrames(context);
    await page.page.click("#offer-dismiss");
    await sleep(300);
    await page.load("");
    await sleep(500);
    assert.equal(await page.page.$eval("#offer", (e) => e.hidden), true);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});

describe("tabs of one browser", () => {
  let context;
  before(async () => {
    context = await browser.createBrowserContext();
  });
  after(async () => {
    if (context) await context.close();
  });

  test("one tab edits; another waits, takes over, and neither removes the other's sprites",
       async () => {
    const a = await Page.open("", context);
    await a.press(132, 132, "left");  // frames A never saves
    const b = await Page.open("", context, { editor: false });
    await b.page.waitForSelector("#elsewhere:not([hidden])", { timeout: 5000 });
    assert.match(await b.notice("elsewhere"), /open in another tab/);
    await sleep(500);
    assert.equal(await b.page.evaluate(() => window.vgaspriteFirstFrameAt || 0), 0,
                 "the waiting tab runs an editor of its own");

    await b.page.bringToFront();
    await b.page.click("#take-over");
    await b.drawn();
    await a.page.waitForSelector("#elsewhere:not([hidden])", { timeout: 5000 });
    assert.match(await a.notice("elsewhere"),
                 /now open in another tab: this one is stopped\. Its unsaved frames can still be/);
    await a.page.bringToFront();
    assert.equal(await a.paints(144, 144), false, "the stopped tab still takes input");
    assert.ok(await a.page.$("#download-frames"), "the stopped tab does not offer its frames");
    // Nothing the stopped tab changes reaches the storage.
    await a.page.evaluate(() => Module.FS.writeFile("/vgasprite/sprites/late.qba", "late"));

    await b.page.bringToFront();
    await b.press(144, 144, "left");
    const beforeBee = await b.save("bee");
    await b.waitStored(beforeBee);
    assert.ok((await b.stored()).has("/vgasprite/sprites/bee.qba"), "bee.qba is not stored");

    // A takes the editor back: it reads the folder as B left it, and its Save keeps B's sprite.
    await a.page.bringToFront();
    await a.page.click("#take-over");
    await a.drawn();
    await b.page.waitForSelector("#elsewhere:not([hidden])", { timeout: 5000 });
    assert.ok((await a.savedList()).includes("bee.qba"), "the tab taken back lacks bee.qba");
    await a.press(156, 156, "left");
    const beforeAy = await a.save("ay");
    await a.waitStored(beforeAy);
    const stored = await a.stored();
    assert.ok(stored.has("/vgasprite/sprites/ay.qba"), "ay.qba is not stored");
    assert.ok(stored.has("/vgasprite/sprites/bee.qba"), "A's save removed B's bee.qba");
    assert.ok(!stored.has("/vgasprite/sprites/late.qba"), "the stopped tab wrote the storage");
    assert.ok((await a.file("bee.qba")).equals(stored.get("/vgasprite/sprites/bee.qba")));

    // A third tab waits, and starts by itself when the editing tab closes.
    const c = await Page.open("", context, { editor: false });
    await c.page.waitForSelector("#elsewhere:not([hidden])", { timeout: 5000 });
    await a.page.close();
    await c.drawn();
    assert.equal(await c.notice("elsewhere"), null, "the notice stays after the tab started");
    const list = await c.savedList();
    assert.ok(list.includes("ay.qba") && list.includes("bee.qba"), `the third tab lists ${list}`);
    for (const p of [a, b, c]) assert.deepEqual(p.errors, []);
    await b.page.close();
    await c.page.close();
  });

  test("a write sends only the files it changed: a record the tab has not seen stays", async () => {
    const page = await Page.open("", context);
    // A sprite another tab (or a page of an earlier version) wrote after this one read the
    // folder: this tab's view lacks it.
    const other = aSprite();
    await page.page.evaluate((b64) => new Promise((resolve, reject) => {
      const request = indexedDB.open("/vgasprite");
      request.onsuccess = () => {
        const tx = request.result.transaction("FILE_DATA", "readwrite");
        const contents = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
        tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 33206, contents },
                                         "/vgasprite/sprites/unseen.qba");
        tx.oncomplete = () => {
          request.result.close();
          resolve();
        };
        tx.onabort = () => reject(String(tx.error));
      };
      request.onerror = () => reject(String(request.error));
    }), other.toString("base64"));
    assert.equal(await page.file("unseen.qba"), null);
    await page.press(168, 168, "left");
    const before = await page.save("mine");
    await page.waitStored(before);
    await page.press(180, 180, "left");  // and the journal's copy of the frames after it
    await page.to(200, 460);
    await page.waitRecord(recoveryCopy);
    const stored = await page.stored();
    assert.ok(stored.has("/vgasprite/sprites/mine.qba"));
    assert.ok(stored.get("/vgasprite/sprites/unseen.qba")?.equals(other),
              "the write removed or changed a file it never saw");
    const temporary = [...stored.keys()].filter((k) => /\.tmp$|vgasprite-/.test(path.basename(k)));
    assert.deepEqual(temporary, [], "temporary files reached the storage");
    assert.deepEqual(page.errors, []);
    await page.page.close();
  });
});

// --- records the page did not write ------------------------------------------------------------

describe("records in the storage that the page did not write", () => {
  // Each is left unread and untouched; the page starts and shows only its own sprites.
  const sprite = aSprite;
  const rows = [
    { name: "a sprite outside the page's folder", key: "/elsewhere/away.qba", file: true },
    { name: "a key that climbs out of the folder", key: "/vgasprite/sprites/../../up.qba",
      file: true },
    { name: "contents that are no bytes", key: "/vgasprite/sprites/text.qba",
      value: { timestamp: "now", mode: 33206, contents: "hello" } },
    { name: "no record at all", key: "/vgasprite/sprites/empty.qba", value: null },
    { name: "a file in place of the sprite folder", key: "/vgasprite/sprites", file: true },
    { name: "a file in place of the state folder", key: "/vgasprite/state", file: true },
    { name: "a folder record with contents", key: "/vgasprite/sprites/odd.qba",
      value: { timestamp: "now", mode: 16877, contents: [1, 2, 3] } },
  ];

  test(rows.map((r) => r.name).join("; "), async () => {
    const context = await browser.createBrowserContext();
    const page = await Page.open("", context);
    const records = rows.map((r) => [r.key, r.file ? null : r.value]);
    records.push(["/vgasprite/sprites/good.qba", null]);
    await page.page.evaluate((list, b64) => new Promise((resolve, reject) => {
      const contents = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
      const request = indexedDB.open("/vgasprite");
      request.onsuccess = () => {
        const tx = request.result.transaction("FILE_DATA", "readwrite");
        for (const [key, value] of list) {
          const record = value === null && key !== "/vgasprite/sprites/empty.qba"
            ? { timestamp: new Date(), mode: 33206, contents } : value;
          tx.objectStore("FILE_DATA").put(record, key);
        }
        tx.oncomplete = () => {
          request.result.close();
          resolve();
        };
        tx.onabort = () => reject(String(tx.error));
      };
      request.onerror = () => reject(String(request.error));
    }), records, sprite().toString("base64"));
    const before = await page.stored();
    await page.load("");
    assert.deepEqual(await page.savedList(), ["good.qba"], "the page lists what it did not write");
    assert.ok((await page.file("good.qba")).equals(sprite()));
    // The editor runs and saves beside them; none of them is changed or removed.
    assert.ok(await page.paints(144, 144));
    const saved = await page.save("fresh");
    await page.waitStored(saved);
    const after = await page.stored();
    for (const [key] of records) {
      assert.ok(after.has(key), `${key} was removed`);
      const was = before.get(key);
      assert.ok(was === null ? after.get(key) === null : after.get(key)?.equals(was),
                `${key} was changed`);
    }
    assert.ok(after.has("/vgasprite/sprites/fresh.qba"));
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});

// --- a storage that does not keep what is written ----------------------------------------------

// Installed before the page's own script: while `window.refuseStorage` is set, the browser's
// storage refuses writes as the row says.
const storageFaults = [
  {
    name: "a full storage refuses the write as it commits",
    words: /storage is full/,
    lifts: true,
    install: () => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (names, mode) {
        const tx = transaction.apply(this, arguments);
        if (mode === "readwrite" && window.refuseStorage) {
          // As the browser reports a quota that the commit would pass: an abort whose error
          // is QuotaExceededError, after the requests were taken.
          Object.defineProperty(tx, "error", {
            value: new DOMException("the quota is exceeded", "QuotaExceededError") });
          // Before the commit can start: a timer could come after a quick commit.
          queueMicrotask(() => tx.abort());
        }
        return tx;
      };
    },
  },
  {
    name: "a full storage refuses each record",
    words: /storage is full/,
    lifts: true,
    install: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () {
        if (window.refuseStorage) throw new DOMException("the quota is exceeded", "QuotaExceededError");
        return put.apply(this, arguments);
      };
    },
  },
  {
    name: "the browser refuses the storage when the page opens it",
    words: /does not keep files/,
    atStart: true,
    install: () => {
      indexedDB.open = () => {
        throw new DOMException("access to the storage is denied", "SecurityError");
      };
    },
  },
  {
    name: "the storage fails to open",
    words: /does not keep files/,
    atStart: true,
    install: () => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function () {
        const request = open.apply(this, arguments);
        // The open ends in an error instead of the database.
        Object.defineProperty(request, "error", {
          value: new DOMException("the database cannot be opened", "UnknownError") });
        Object.defineProperty(request, "onsuccess", {
          set(f) { this._success = f; }, get() { return this._success; } });
        request.addEventListener("success", () => {
          request.result.close();
          if (request.onerror) request.onerror(new Event("error", { cancelable: true }));
        });
        return request;
      };
    },
  },
];

describe("a storage that does not keep what is written", () => {
  for (const row of storageFaults) {
    test(`${row.name}: the page says so, the editor goes on, the frames stay offered`,
         async () => {
      const context = await browser.createBrowserContext();
      const take = await downloadsOf(context, "storage-" + storageFaults.indexOf(row));
      const page = new Page(await context.newPage());
      await page.page.evaluateOnNewDocument(row.install);
      await page.load("");
      await page.page.evaluate(() => { window.refuseStorage = true; });
      await page.press(144, 144, "left");
      await page.save("kept");
      await page.page.waitForSelector("#storage:not([hidden])", { timeout: 5000 });
      assert.match(await page.notice("storage"), row.words);
      // The editor goes on: it paints, and Save still writes the folder the page shows.
      assert.ok(await page.paints(156, 156), "the editor takes no input once the storage fails");
      assert.ok(await page.file("kept.qba"), "Save did not write the folder");
      // The frames as they are now, unsaved, from the line's own button: what Save writes.
      await page.page.waitForSelector("#storage #download-frames", { visible: true, timeout: 5000 });
      await page.page.click("#storage #download-frames");
      const frames = await take("unsaved.qba");
      await page.save("after");
      await sleep(200);
      assert.ok(frames.equals(await page.file("after.qba")),
                "the downloaded frames are not the editor's");
      assert.equal(await page.notice("storage") !== null, true, "the line went while it fails");
      assert.deepEqual(page.errors, []);
      if (row.lifts) {
        // Storage again: the next write takes what failed before, and the line goes.
        await page.page.evaluate(() => { window.refuseStorage = false; });
        await page.press(168, 168, "left");
        const before = await page.save("later");
        await page.waitStored(before);
        await page.page.waitForSelector("#storage", { hidden: true, timeout: 5000 });
        const stored = await page.stored();
        for (const name of ["kept", "after", "later"])
          assert.ok(stored.has(`/vgasprite/sprites/${name}.qba`), `${name}.qba is not stored`);
      } else {
        // Nothing is kept: leaving asks even with every frame saved.
        await page.page.mouse.click(5, 500);
        await page.page.close({ runBeforeUnload: true });
        await sleep(500);
        assert.deepEqual(page.dialogs, ["beforeunload"], "leaving a page that keeps nothing does not ask");
      }
      await context.close();
    });
  }
});

describe("leaving the page", () => {
  // Leaving asks exactly when frames were never saved.
  const rows = [
    { name: "with frames never saved", act: async (p) => p.press(144, 144, "left"), asks: true },
    { name: "after Save", act: async (p) => {
      await p.press(144, 144, "left");
      await p.waitStored(await p.save("left"));
    }, asks: false },
    { name: "with nothing painted", act: async (p) => p.page.mouse.click(5, 500), asks: false },
    { name: "after Neu over painted frames", act: async (p) => {
      await p.press(144, 144, "left");
      await p.click(45, 440, "left");
    }, asks: false },
  ];
  for (const row of rows) {
    test(`${row.name}: ${row.asks ? "asks" : "does not ask"}`, async () => {
      const context = await browser.createBrowserContext();
      const page = await Page.open("", context);
      await row.act(page);
      await page.to(200, 460);
      await page.page.close({ runBeforeUnload: true });
      await sleep(500);
      assert.deepEqual(page.dialogs, row.asks ? ["beforeunload"] : []);
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

test("the picture is sharp at a whole-number scale at every window size", async () => {
  const page = await Page.open("?classic");
  for (const [width, height] of [[700, 560], [1400, 1040], [2000, 1530], [1300, 520]]) {
    await page.page.setViewport({ width, height });
    await sleep(100);
    await page.measure();
    const bar = await page.page.$eval("#bar", (e) => e.getBoundingClientRect().height);
    const expected = Math.floor(Math.min(width / 640, (height - bar) / 480));
    assert.equal(page.scale, expected, `at ${width} x ${height} the scale is ${page.scale}`);
    // Every pixel of the picture on the page is its canvas pixel, in whole squares.
    const clip = { x: page.rect.left, y: page.rect.top, width: page.rect.width,
                   height: page.rect.height };
    const shot = await page.page.screenshot({ clip, encoding: "base64" });
    const wrong = await page.page.evaluate(async (b64, scale) => {
      const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
      const shown = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      shown.drawImage(bitmap, 0, 0);
      const got = shown.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const canvas = document.getElementById("screen");
      const want = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let count = 0;
      for (let y = 0; y < bitmap.height; ++y)
        for (let x = 0; x < bitmap.width; ++x) {
          const i = 4 * (y * bitmap.width + x);
          const j = 4 * (Math.floor(y / scale) * canvas.width + Math.floor(x / scale));
          if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) ++count;
        }
      return count;
    }, shot, page.scale);
    assert.equal(wrong, 0, `at ${width} x ${height}: ${wrong} page pixels are not their canvas pixel`);
    if (width === 2000) await page.page.screenshot({ path: path.join(work, "page-2000.png") });
  }
  // Narrower than the canvas: scale 1, and the stage scrolls to every part of the picture.
  await page.page.setViewport({ width: 500, height: 700 });
  await sleep(100);
  await page.measure();
  assert.equal(page.rect.width, 640);
  assert.equal(page.rect.height, 480);
  const scrolls = await page.page.$eval("#stage", (e) => e.scrollWidth > e.clientWidth);
  assert.ok(scrolls, "the stage does not scroll");
  await page.page.close();
});

test("Full screen and Alt+Enter give the picture the screen and take it back", async () => {
  const page = await Page.open("?classic");
  await page.page.click("#fullscreen");
  await page.page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  assert.equal(await page.page.evaluate(() => document.fullscreenElement.id), "stage");
  await sleep(200);
  await page.measure();
  // The stage is the whole screen now, the bar is gone, and the scale follows.
  const area = await page.page.evaluate(() => {
    const stage = document.getElementById("stage");
    return [stage.clientWidth, stage.clientHeight, window.innerWidth, window.innerHeight];
  });
  assert.deepEqual(area.slice(0, 2), area.slice(2), "the stage does not fill the screen");
  assert.equal(page.scale, Math.floor(Math.min(area[0] / 640, area[1] / 480)));
  await page.page.keyboard.down("Alt");
  await page.page.keyboard.press("Enter");
  await page.page.keyboard.up("Alt");
  await page.page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
  await page.page.close();
});

test("the page opens from a local folder too, with its storage", async () => {
  const context = await browser.createBrowserContext();
  const page = new Page(await context.newPage());
  await page.page.goto("file://" + path.join(site, "index.html"), { waitUntil: "load" });
  await page.page.waitForFunction(() => window.vgaspriteFirstFrameAt > 0, { timeout: 20000 });
  const message = await page.page.$eval("#message", (e) => e.textContent);
  assert.equal(message, "", `the page says: ${message}`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the page's size, first frame and memory", async () => {
  let total = 0;
  const sizes = [];
  for (const file of fs.readdirSync(site)) {
    const gz = spawnSync("gzip", ["-9c", path.join(site, file)], { maxBuffer: 1 << 26 });
    total += gz.stdout.length;
    sizes.push(`${file} ${gz.stdout.length}`);
  }
  const page = await Page.open("");
  const memory = await page.page.evaluate(() => ({
    wasm: Module.HEAPU8.length,
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
  }));
  const metrics = await page.page.metrics();
  // At rest (no input for a while): how much of the main thread the page still takes.
  await sleep(1500);
  const restStart = await page.page.metrics();
  await sleep(3000);
  const restEnd = await page.page.metrics();
  const busy = (restEnd.TaskDuration - restStart.TaskDuration) /
               (restEnd.Timestamp - restStart.Timestamp);
  await page.page.close();
  console.log(`at rest: the page's main thread busy ${(busy * 100).toFixed(2)} % of the time`);
  console.log(`page: ${total} bytes gzip-compressed (${sizes.join(", ")})`);
  console.log(`first drawn frame: ${firstFrameMs.toFixed(0)} ms after navigation ` +
              `(comfort start ${page.firstFrameMs.toFixed(0)} ms)`);
  console.log(`memory: wasm ${(memory.wasm / 1048576).toFixed(1)} MiB, ` +
              `JS heap ${(metrics.JSHeapUsedSize / 1048576).toFixed(1)} MiB used`);
  assert.ok(total <= 1 << 20, `the page is ${total} bytes gzip-compressed, above 1 MiB`);
});

test("no page of the run warned about its storage", () => {
  const warnings = consoleLines.filter((line) => /syncfs|in flight/i.test(line));
  assert.deepEqual(warnings, []);
});
