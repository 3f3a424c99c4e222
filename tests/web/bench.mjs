// The page against a bare canvas (tests/web/reference/), both served by web/serve.py and driven
// in one headless Chromium run: a click to the changed canvas pixel, the first drawn frame of a
// cold load, the main thread at rest, and the bytes the server sends. Prints a table and exits
// with status 1 when the page is slower than the bounds below allow.
//
//   VGASPRITE_SITE=build/web/site node tests/web/bench.mjs [--clicks N] [--loads N]
//   (bash tests/web/bench.sh builds the page first)
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

const here = path.dirname(new URL(import.meta.url).pathname);
const source = path.resolve(here, "../..");
const require = createRequire(path.join(source, "web/package.json"));
const puppeteer = require("puppeteer-core");

const options = { clicks: 30, loads: 5, rest: 5000 };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, "");
  if (!(name in options) || !(Number(process.argv[i + 1]) > 0)) {
    console.error(`usage: bench.mjs [--clicks N] [--loads N] [--rest MS]`);
    process.exit(2);
  }
  options[name] = Number(process.argv[i + 1]);
}

// The bounds: the page's medians against the bare canvas's, measured in the same run.
const bounds = { click: 2, firstFrame: 4, restPercent: 0.2 };

const site = path.resolve(process.env.VGASPRITE_SITE || path.join(source, "build/web/site"));
const reference = path.join(here, "reference");
const chromium = process.env.VGASPRITE_CHROMIUM || "/usr/bin/chromium";
const work = fs.mkdtempSync(path.join(os.tmpdir(), "vgasprite-bench-"));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

// --- the servers ------------------------------------------------------------------------------

const servers = [];
async function serve(folder, name, extra = []) {
  const portFile = path.join(work, name + ".port");
  const server = spawn("python3",
                       [path.join(source, "web/serve.py"), folder, "--port-file", portFile, ...extra],
                       { stdio: ["ignore", "ignore", "inherit"] });
  servers.push(server);
  for (let i = 0; i < 200 && !fs.existsSync(portFile); ++i) await sleep(25);
  return `http://127.0.0.1:${fs.readFileSync(portFile, "utf8").trim()}/`;
}

// Every file of the folder as the server sends it to a browser that takes gzip: body bytes.
async function folderAsSent(address, folder) {
  let total = 0;
  for (const file of fs.readdirSync(folder)) {
    total += await new Promise((resolve, reject) => {
      http.get(address + file, { headers: { "Accept-Encoding": "gzip, deflate, br" } }, (res) => {
        let size = 0;
        res.on("data", (chunk) => { size += chunk.length; });
        res.on("end", () => resolve(size));
      }).on("error", reject);
    });
  }
  return total;
}

// --- in the page ------------------------------------------------------------------------------

// Runs before the page's own scripts: every drawing call on a 2D canvas notes the first draw and
// whether the probed pixel has changed, and a press notes its event time (the browser's own
// input time, on the page's clock).
function instrument() {
  const bench = (window.__bench = { firstDraw: 0, firstShown: 0, probe: null });
  const proto = CanvasRenderingContext2D.prototype;
  const read = proto.getImageData;
  const afterDraw = (context) => {
    const now = performance.now();
    if (!bench.firstDraw) {
      bench.firstDraw = now;
      requestAnimationFrame(() => { bench.firstShown = performance.now(); });
    }
    const probe = bench.probe;
    if (!probe || probe.changedAt || !probe.downAt || context.canvas.id !== "screen") return;
    const pixel = read.call(context, probe.x, probe.y, 1, 1).data;
    if (pixel[0] === probe.before[0] && pixel[1] === probe.before[1] &&
        pixel[2] === probe.before[2]) return;
    probe.changedAt = now;
    requestAnimationFrame(() => { probe.shownAt = performance.now(); });
  };
  for (const name of ["putImageData", "fillRect", "drawImage", "clearRect", "fill", "stroke"]) {
    const original = proto[name];
    proto[name] = function () {
      const result = original.apply(this, arguments);
      afterDraw(this);
      return result;
    };
  }
  window.addEventListener("mousedown", (e) => {
    if (bench.probe && !bench.probe.downAt) bench.probe.downAt = e.timeStamp;
  }, true);
}

class Subject {
  // The page as its server sends it, and the same isolated (the fine clock for the clicks).
  constructor(name, address, isolatedAddress) {
    this.name = name;
    this.address = address;
    this.isolatedAddress = isolatedAddress;
    this.firstDraws = [];
    this.firstShown = [];
    this.clicks = [];
    this.clickShown = [];
    this.loadBytes = 0;
    this.loadFiles = 0;
  }

  // A fresh browser context (no storage, no cache) with the cache also switched off.
  async open(countBytes = false, address = this.address) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.setCacheEnabled(false);
    await page.setViewport({ width: 1400, height: 1040 });
    await page.evaluateOnNewDocument(instrument);
    if (countBytes) {
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      // What came over the network: data: addresses inside the page are no download.
      const fetched = new Set();
      cdp.on("Network.requestWillBeSent", (e) => {
        if (/^https?:/.test(e.request.url)) fetched.add(e.requestId);
      });
      cdp.on("Network.loadingFinished", (e) => {
        if (!fetched.has(e.requestId)) return;
        this.loadBytes += e.encodedDataLength;
        this.loadFiles += 1;
      });
    }
    await page.goto(address, { waitUntil: "load" });
    await page.waitForFunction(() => window.__bench.firstShown > 0, { timeout: 20000 });
    if (errors.length) throw new Error(`${this.name}: ${errors.join("; ")}`);
    return { context, page };
  }

  async coldLoad() {
    const { context, page } = await this.open();
    const times = await page.evaluate(() => [window.__bench.firstDraw, window.__bench.firstShown]);
    this.firstDraws.push(times[0]);
    this.firstShown.push(times[1]);
    await context.close();
  }

  async countBytes() {
    const { context } = await this.open(true);
    await sleep(500);
    await context.close();
  }

  // Clicks on one grid cell, left and right in turn: from the press's event time to the drawing
  // call after which the cell's pixel differs (and to the animation frame after that). The page
  // is isolated from other sites here, for the browser's 5 µs clock instead of its 100 µs one.
  async clicksAndRest() {
    const { context, page } = await this.open(false, this.isolatedAddress);
    if (!(await page.evaluate(() => self.crossOriginIsolated)))
      throw new Error(`${this.name}: not isolated, the clock is too coarse for a click`);
    const rect = await page.$eval("#screen", (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const scale = rect.width / 640;
    const at = { x: rect.left + (36 + 0.5) * scale, y: rect.top + (36 + 0.5) * scale };
    await page.mouse.move(at.x, at.y);
    await sleep(500);
    const probe = await this.findProbe(page, at);
    for (let i = 0; i < options.clicks; ++i) {
      const button = i % 2 ? "right" : "left";
      await page.evaluate((p) => {
        const c = document.getElementById("screen").getContext("2d");
        window.__bench.probe = { ...p, before: Array.from(c.getImageData(p.x, p.y, 1, 1).data) };
      }, probe);
      await page.mouse.down({ button });
      await page.waitForFunction(() => window.__bench.probe.shownAt > 0, { timeout: 5000 });
      await page.mouse.up({ button });
      const p = await page.evaluate(() => window.__bench.probe);
      this.clicks.push(p.changedAt - p.downAt);
      this.clickShown.push(p.shownAt - p.downAt);
      // A pause of 100 to 190 ms: the presses land at every phase of the editor's beat.
      await sleep(100 + ((i * 37) % 100));
    }
    // At rest, the pointer over the canvas and nothing happening: the main thread's share.
    await sleep(1500);
    const start = await page.metrics();
    await sleep(options.rest);
    const end = await page.metrics();
    this.restPercent = (100 * (end.TaskDuration - start.TaskDuration)) /
                       (end.Timestamp - start.Timestamp);
    await context.close();
  }

  // The pixel of the cell that a left click changes and a right click changes back.
  async findProbe(page, at) {
    const snapshot = () => page.$eval("#screen", (e) =>
      Array.from(e.getContext("2d").getImageData(0, 0, e.width, e.height).data));
    const before = await snapshot();
    await page.mouse.down({ button: "left" });
    await page.mouse.up({ button: "left" });
    await sleep(300);
    const painted = await snapshot();
    await page.mouse.down({ button: "right" });
    await page.mouse.up({ button: "right" });
    await sleep(300);
    const erased = await snapshot();
    const width = await page.$eval("#screen", (e) => e.width);
    let best = null;
    for (let i = 0; i < before.length; i += 4) {
      const differs = (a, b) => a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2];
      if (!differs(before, painted) || !differs(painted, erased)) continue;
      const x = (i / 4) % width, y = Math.floor(i / 4 / width);
      const d = (x - 36) ** 2 + (y - 36) ** 2;
      if (!best || d < best.d) best = { x, y, d };
    }
    if (!best) throw new Error(`${this.name}: no canvas pixel changes with a left and a right click`);
    return { x: best.x, y: best.y };
  }
}

// --- the run ----------------------------------------------------------------------------------

let browser;
let failed = false;
try {
  if (!fs.existsSync(path.join(site, "index.html"))) throw new Error(`no page in ${site}`);
  const editor = new Subject("editor", await serve(site, "site"),
                             await serve(site, "site-isolated", ["--isolated"]));
  const bare = new Subject("bare canvas", await serve(reference, "reference"),
                           await serve(reference, "reference-isolated", ["--isolated"]));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--mute-audio", `--user-data-dir=${path.join(work, "profile")}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: chromium, ignoreDefaultArgs: true, args });
  const subjects = [editor, bare];
  for (const s of subjects) await s.countBytes();
  // One warm-up load each (the browser's own start-up work), then the cold loads in turn.
  for (const s of subjects) await s.open().then(({ context }) => context.close());
  for (let i = 0; i < options.loads; ++i) for (const s of subjects) await s.coldLoad();
  for (const s of subjects) await s.clicksAndRest();
  editor.folderBytes = await folderAsSent(editor.address, site);
  bare.folderBytes = await folderAsSent(bare.address, reference);

  const ms = (v) => `${v.toFixed(1)} ms`;
  const row = (label, f) => `| ${label} | ${f(editor)} | ${f(bare)} |`;
  console.log(`Chromium ${(await browser.version()).replace(/^.*\//, "")}, ` +
              `${options.clicks} clicks, ${options.loads} cold loads`);
  console.log("| | editor | bare canvas |\n|---|---|---|");
  console.log(row("click → canvas changed, median (p95)",
                  (s) => `${ms(median(s.clicks))} (${ms(percentile(s.clicks, 95))})`));
  console.log(row("click → next animation frame, median",
                  (s) => ms(median(s.clickShown))));
  console.log(row("first drawn frame, median of cold loads (range)",
                  (s) => `${ms(median(s.firstDraws))} (${ms(Math.min(...s.firstDraws))}–` +
                         `${ms(Math.max(...s.firstDraws))})`));
  console.log(row("first frame on screen (next animation frame), median",
                  (s) => ms(median(s.firstShown))));
  console.log(row("main thread at rest", (s) => `${s.restPercent.toFixed(3)} %`));
  console.log(row("bytes sent by serve.py for a load (files)",
                  (s) => `${(s.loadBytes / 1000).toFixed(1)} KB (${s.loadFiles})`));
  console.log(row("the whole folder as serve.py sends it",
                  (s) => `${(s.folderBytes / 1000).toFixed(1)} KB`));

  const checks = [
    ["click", median(editor.clicks) <= bounds.click * median(bare.clicks),
     `click median ${ms(median(editor.clicks))} ≤ ${bounds.click} × ${ms(median(bare.clicks))}`],
    ["first frame", median(editor.firstDraws) <= bounds.firstFrame * median(bare.firstDraws),
     `first frame ${ms(median(editor.firstDraws))} ≤ ${bounds.firstFrame} × ` +
     `${ms(median(bare.firstDraws))}`],
    ["rest", editor.restPercent <= bounds.restPercent,
     `at rest ${editor.restPercent.toFixed(3)} % ≤ ${bounds.restPercent} %`],
  ];
  for (const [, ok, text] of checks) {
    console.log(`${ok ? "met" : "NOT MET"}: ${text}`);
    if (!ok) failed = true;
  }
} catch (e) {
  console.error(`bench: ${e.stack || e}`);
  failed = true;
} finally {
  if (browser) await browser.close();
  for (const server of servers) server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
