// The page's two languages in headless Chromium: "?lang=en" and "?lang=de", else the browser's
// language (German for de*). The editor's comfort screen is the script host's in that language
// pixel for pixel (the start-up screen, the Load prompt with its file list, the help), the page's
// own controls speak it too, and classic mode's screen stays German.
//
//   VGASPRITE_BINARY=build/release/vgasprite VGASPRITE_SITE=build/web/site \
//     node --test tests/web/language.test.mjs
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

const here = path.dirname(new URL(import.meta.url).pathname);
const source = path.resolve(here, "../..");
const require = createRequire(path.join(source, "web/package.json"));
const puppeteer = require("puppeteer-core");

const binary = path.resolve(process.env.VGASPRITE_BINARY || "build/release/vgasprite");
const site = path.resolve(process.env.VGASPRITE_SITE || "build/web/site");
const chromium = process.env.VGASPRITE_CHROMIUM || "/usr/bin/chromium";
const work = fs.mkdtempSync(path.join(os.tmpdir(), "vgasprite-language-"));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The script host's screen after the lines, in a fresh folder, with the options given.
function scriptScreen(name, options, lines) {
  const folder = path.join(work, "script-" + name);
  fs.mkdirSync(folder, { recursive: true });
  const script = path.join(folder, "script.txt");
  fs.writeFileSync(script, [...lines, "dump screen.raw"].join("\n") + "\n");
  const run = spawnSync(binary, [...options, "--script", script], {
    cwd: folder, timeout: 60000, env: { ...process.env, XDG_STATE_HOME: path.join(folder, "state") },
  });
  assert.equal(run.status, 0, `the script host failed on ${name}: ${run.stderr}`);
  return fs.readFileSync(path.join(folder, "screen.raw"));
}

let server;
let address;
let browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, "vgasprite.js")), `no page in ${site}`);
  const portFile = path.join(work, "port");
  server = spawn("python3", [path.join(source, "web/serve.py"), site, "--port-file", portFile],
                 { stdio: ["ignore", "ignore", "inherit"] });
  for (let i = 0; i < 200 && !fs.existsSync(portFile); ++i) await sleep(25);
  address = `http://127.0.0.1:${fs.readFileSync(portFile, "utf8").trim()}/`;
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--mute-audio", "--lang=en-US",
           `--user-data-dir=${path.join(work, "profile")}`],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  if (!process.env.VGASPRITE_E2E_KEEP) fs.rmSync(work, { recursive: true, force: true });
});

// A page of a storage of its own; `browserLanguage` what navigator.language says.
async function openPage(query, browserLanguage) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  if (browserLanguage) {
    await page.evaluateOnNewDocument((language) => {
      Object.defineProperty(navigator, "language", { get: () => language });
    }, browserLanguage);
  }
  await page.setViewport({ width: 1400, height: 1040 });
  await page.goto(address + query, { waitUntil: "load" });
  await page.waitForFunction(() => window.vgaspriteFirstFrameAt > 0, { timeout: 20000 });
  const rect = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 640 };
  });
  const to = async (x, y) => {
    await page.mouse.move(rect.left + (x + 0.5) * rect.scale, rect.top + (y + 0.5) * rect.scale);
    await sleep(120);
  };
  const press = async (x, y) => {
    await to(x, y);
    await page.mouse.down();
    await sleep(120);
    await page.mouse.up();
    await sleep(120);
  };
  return { context, page, errors, to, press };
}

// The canvas shows the dump, through the editor's colours (retried while the page catches up).
async function expectPicture(page, name, dump) {
  let result;
  for (let attempt = 0; attempt < 30; ++attempt) {
    result = await page.evaluate((b64) => {
      const dump = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const ptr = Module._malloc(48);
      Module._vgasprite_colours(ptr);
      const colours = Module.HEAPU8.slice(ptr, ptr + 48);
      Module._free(ptr);
      const data = document.getElementById("screen").getContext("2d")
        .getImageData(0, 0, 640, 480).data;
      let count = 0;
      for (let i = 0; i < dump.length; ++i) {
        const c = dump[i];
        if (data[4 * i] !== colours[3 * c] || data[4 * i + 1] !== colours[3 * c + 1] ||
            data[4 * i + 2] !== colours[3 * c + 2]) ++count;
      }
      return count;
    }, dump.toString("base64"));
    if (result === 0) return;
    await sleep(100);
  }
  await page.screenshot({ path: path.join(work, name + "-page.png") });
  assert.fail(`${name}: ${result} canvas pixels differ from the script host's dump`);
}

// What the page's own controls say.
async function controls(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    fullScreen: document.getElementById("fullscreen").textContent,
    open: document.getElementById("picker").parentNode.textContent.trim(),
    download: document.getElementById("download").textContent,
    png: document.querySelector("#format option[value=png]").textContent,
    mode: document.getElementById("mode").textContent,
    modeHref: document.getElementById("mode").getAttribute("href"),
    saved: document.querySelector("#saved option").textContent,
    dismiss: document.getElementById("offer-dismiss").textContent,
    restart: document.getElementById("restart").textContent,
  }));
}

const english = {
  lang: "en", fullScreen: "Full screen", open: "Open file…", download: "Download",
  png: "PNG strip", mode: "Classic mode", saved: "(no saved sprites)", dismiss: "Dismiss",
  restart: "Start again",
};
const german = {
  lang: "de", fullScreen: "Vollbild", open: "Datei öffnen…", download: "Herunterladen",
  png: "PNG-Leiste", mode: "Klassischer Modus", saved: "(keine gespeicherten Sprites)",
  dismiss: "Verwerfen", restart: "Neu starten",
};

const cases = [
  { name: "lang=en", query: "?lang=en", lang: "en", words: english, modeHref: "?lang=en&classic" },
  { name: "lang=de", query: "?lang=de", lang: "de", words: german, modeHref: "?lang=de&classic" },
  { name: "browser de-AT", query: "", browser: "de-AT", lang: "de", words: german,
    modeHref: "?classic" },
  { name: "browser en-US", query: "", lang: "en", words: english, modeHref: "?classic" },
  { name: "lang=en over a German browser", query: "?lang=en", browser: "de-DE", lang: "en",
    words: english, modeHref: "?lang=en&classic" },
];

for (const c of cases) {
  test(`the page with ${c.name} speaks ${c.lang === "en" ? "English" : "German"}`, async () => {
    const { context, page, errors, to, press } = await openPage(c.query, c.browser);
    try {
      const said = await controls(page);
      assert.deepEqual({ ...said, modeHref: undefined }, { ...c.words, modeHref: undefined });
      assert.equal(said.modeHref, c.modeHref);
      const header = ["mode comfort", "mouse 180 180", "pass 3", "mouse 200 460", "pass 3"];
      await to(180, 180);
      await to(200, 460);
      await expectPicture(page, `${c.name}-start`, scriptScreen(`${c.name}-start`,
                                                                ["--lang", c.lang], header));
      // The Load prompt over the page's empty sprite folder: the file list's heading, the
      // prompt, the menu row; then Esc leaves it.
      await press(98, 440);
      await page.keyboard.press("s");
      await sleep(120);
      const load = [...header, "mouse 98 440", "pass 2", "mouse 98 440 left", "pass 3",
                    "mouse 98 440", "key s", "pass 2"];
      await expectPicture(page, `${c.name}-load`, scriptScreen(`${c.name}-load`,
                                                               ["--lang", c.lang], load));
      await page.keyboard.press("Escape");
      await sleep(120);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test("the help on the page is the script host's in each language", async () => {
  for (const lang of ["en", "de"]) {
    const { context, page, press } = await openPage(`?lang=${lang}`);
    try {
      await press(612, 440);
      await expectPicture(page, `help-${lang}`, scriptScreen(`help-${lang}`, ["--lang", lang], [
        "mode comfort", "mouse 612 440", "pass 2", "mouse 612 440 left", "pass 3",
        "mouse 612 440", "pass 2"]));
      await page.keyboard.press("q");
    } finally {
      await context.close();
    }
  }
});

test("classic mode's screen stays German with ?lang=en; the page's controls follow it", async () => {
  const { context, page, to } = await openPage("?classic&lang=en");
  try {
    await to(180, 180);
    await to(200, 460);
    await expectPicture(page, "classic-en", scriptScreen("classic-en", ["--lang", "en"], [
      "mouse 180 180", "pass 3", "mouse 200 460", "pass 3"]));
    const said = await controls(page);
    assert.equal(said.mode, "Comfort mode");
    assert.equal(said.modeHref, "?lang=en");
  } finally {
    await context.close();
  }
});
