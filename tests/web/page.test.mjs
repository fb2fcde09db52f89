// The browser build in headless Chromium (WebGL 2 on SwiftShader) at a phone's size: 390x844 CSS
// pixels, device scale 3, touch. Real touches go through the browser's own input pipeline (the
// DevTools protocol), the game is read through the exported automation port. Pages started with
// `?automation` advance only on the port's frame commands, so every run is the same run.
//
// Needs `make web` (build/web) and Chromium; TT_WEB_DIR, TT_WEB_SERVE and TT_CHROMIUM override where
// they are found.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { accessSync, constants, existsSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.TT_WEB_DIR ?? path.resolve(here, "../../build/web");
const serveScript = process.env.TT_WEB_SERVE ?? path.resolve(here, "../../scripts/web-serve");

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Where the first page's buttons are, in CSS pixels of the phone viewport.
const DECLINE = { x: 195, y: 597 };
const TAP_TO_PLAY = { x: 195, y: 690 };
const RESULT_PAGES = ["UIComplete", "UIGameOver"];

function findChromium() {
  if (process.env.TT_CHROMIUM) return process.env.TT_CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error("no chromium on PATH (set TT_CHROMIUM); scripts/install-deps installs Debian's");
}

let server;
let baseUrl;
let browser;

before(async () => {
  if (!existsSync(path.join(webDir, "index.html"))) throw new Error(`${webDir}/index.html is missing: run 'make web'`);
  server = spawn("python3", [serveScript, webDir, "--port", "0", "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
  baseUrl = await new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(text.split("\n")[0].trim());
    });
    server.on("exit", (code) => reject(new Error(`web-serve exited with ${code}`)));
  });
  assert.match(baseUrl, /^http:\/\/127\.0\.0\.1:\d+\/$/, "the server binds the loopback address only");
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: [
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// A page of the game in a fresh browser context, with its console collected and the port at hand.
async function openGame(query = "?automation", contextOptions = PHONE, prepare = null) {
  const context = await browser.newContext(contextOptions);
  if (prepare) await prepare(context);
  const page = await context.newPage();
  const errors = [];
  const warnings = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
    if (message.type() === "warning") warnings.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  // A script error stops the page's loop, and a frame command would wait for ever: fail at once.
  const crashed = new Promise((_, reject) => page.on("pageerror", (error) => reject(error)));
  crashed.catch(() => {});
  const started = Date.now();
  await page.goto(baseUrl + query);
  const ready = await page.evaluate(() => window.tumbletiles.ready);
  const game = {
    context,
    page,
    errors,
    warnings,
    ready,
    msToReady: Date.now() - started,
    async cmd(command) {
      const answer = await Promise.race([
        page.evaluate((line) => window.tumbletiles.command(line), JSON.stringify(command)),
        crashed,
      ]);
      return JSON.parse(answer);
    },
    async state() {
      const answer = await game.cmd({ cmd: "state" });
      assert.equal(answer.ok, true, JSON.stringify(answer));
      return answer.state;
    },
    async step(frames) {
      const answer = await game.cmd({ cmd: "step", frames });
      assert.equal(answer.ok, true, JSON.stringify(answer));
      return answer;
    },
    // Presses a page's button through the port, giving a page still coming in up to six seconds (the
    // complete page counts its reward up before NEXT shows).
    async press(button) {
      let answer;
      for (let tries = 0; tries < 60; ++tries) {
        answer = await game.cmd({ cmd: "press", button });
        if (answer.ok) return;
        await game.step(6);
      }
      assert.fail(`${button}: ${JSON.stringify(answer)}`);
    },
    async reload() {
      await page.reload();
      game.ready = await page.evaluate(() => window.tumbletiles.ready);
    },
  };
  return game;
}

// Real touches through the browser: `points` are the fingers down after the event.
async function touchDriver(game) {
  const cdp = await game.context.newCDPSession(game.page);
  return (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
}

async function touchTap(game, touch, at) {
  await touch("touchStart", [{ ...at, id: 1 }]);
  await game.step(2);
  await touch("touchEnd", []);
  await game.step(2);
}

// Shares of pixels of each kind inside each region of the port's screenshot (regions in fractions
// of the picture: x0, y0, x1, y1 from the top-left corner).
async function screenshotShares(game, regions) {
  const shot = await game.cmd({ cmd: "screenshot" });
  assert.equal(shot.ok, true, JSON.stringify(shot).slice(0, 200));
  assert.match(shot.dataUrl, /^data:image\/png;base64,/);
  return game.page.evaluate(
    async ({ url, regions }) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const kinds = {
        white: (r, g, b) => r > 235 && g > 235 && b > 235,
        dark: (r, g, b) => r + g + b < 3 * 110,
        sky: (r, g, b) => b > 200 && b - r > 50,
        // Lit tiles of any storey colour: bright, and not the blue of the sky.
        tile: (r, g, b) => r + g + b > 3 * 170 && b - r < 50,
      };
      const out = {};
      for (const [name, [x0, y0, x1, y1]] of Object.entries(regions)) {
        const x = Math.round(x0 * image.width), y = Math.round(y0 * image.height);
        const w = Math.round((x1 - x0) * image.width), h = Math.round((y1 - y0) * image.height);
        const data = context.getImageData(x, y, w, h).data;
        const counts = Object.fromEntries(Object.keys(kinds).map((k) => [k, 0]));
        for (let i = 0; i < data.length; i += 4)
          for (const [kind, test] of Object.entries(kinds)) if (test(data[i], data[i + 1], data[i + 2])) ++counts[kind];
        out[name] = Object.fromEntries(Object.entries(counts).map(([k, n]) => [k, n / (w * h)]));
      }
      return { width: image.width, height: image.height, shares: out };
    },
    { url: shot.dataUrl, regions },
  );
}

function planar(position) {
  return { x: position[0], z: position[2] };
}

test("the page loads on a phone with no console error, fills the screen sharply and runs on animation frames", async (t) => {
  const game = await openGame("");
  t.diagnostic(`main menu ${game.msToReady} ms after the page was asked for`);
  assert.equal(game.ready.storageKept, true);
  const layout = await game.page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const rect = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, rect: [rect.left, rect.top, rect.width, rect.height] };
  });
  assert.deepEqual(layout.rect, [0, 0, 390, 844], "the canvas fills the viewport");
  assert.deepEqual([layout.width, layout.height], [1170, 2532], "drawn at the device's pixel ratio");
  // The page reports ready at its first frame; the start-up fade then brings the menu in on the
  // page's own clock, a moment later on a fast machine as on a slow one.
  let menu = await game.state();
  for (let tries = 0; tries < 100 && menu.page !== "UIMainMenu"; ++tries) {
    await game.step(6);
    menu = await game.state();
  }
  assert.equal(menu.page, "UIMainMenu");
  // Frame commands resolve once the page's own loop has run the frames.
  const answer = await game.step(2);
  assert.ok(answer.frame >= menu.frame + 2, `${answer.frame} after ${menu.frame}`);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("touch: tap to play starts the match, a drag steers the player its way, a second finger steals nothing", async () => {
  const game = await openGame();
  const touch = await touchDriver(game);
  await game.step(120);
  await touchTap(game, touch, DECLINE);  // the privacy question of the first start
  await game.step(60);

  const menu = await screenshotShares(game, {
    caption: [0.18, 0.78, 0.82, 0.835],
    tiles: [0.0, 0.3, 1.0, 0.75],
    upperHalf: [0.0, 0.0, 1.0, 0.5],
  });
  assert.deepEqual([menu.width, menu.height], [1170, 2532]);
  assert.ok(menu.shares.caption.white > 0.08, `TAP TO PLAY reads white: ${JSON.stringify(menu.shares.caption)}`);
  assert.ok(menu.shares.caption.dark > 0.05, `on its dark plate: ${JSON.stringify(menu.shares.caption)}`);
  assert.ok(menu.shares.tiles.tile > 0.3, `tiles under the characters: ${JSON.stringify(menu.shares.tiles)}`);
  assert.ok(menu.shares.upperHalf.sky > 0.15, `sky above: ${JSON.stringify(menu.shares.upperHalf)}`);

  await touchTap(game, touch, TAP_TO_PLAY);
  await game.step(60);
  const playing = await game.state();
  assert.equal(playing.gameplayActive, true, JSON.stringify(playing));
  assert.equal(playing.page, "UIGame");

  const play = await screenshotShares(game, {
    caption: [0.28, 0.08, 0.72, 0.125],
    tiles: [0.0, 0.6, 1.0, 0.95],
  });
  assert.ok(play.shares.caption.white > 0.08, `LEVEL 1 reads white: ${JSON.stringify(play.shares.caption)}`);
  assert.ok(play.shares.tiles.tile > 0.3, `tiles below the player: ${JSON.stringify(play.shares.tiles)}`);

  const position = async () => planar((await game.state()).player.position);
  // One finger: right, then up, moves the player along +x, then +z.
  await touch("touchStart", [{ x: 195, y: 600, id: 1 }]);
  await game.step(2);
  let from = await position();
  await touch("touchMove", [{ x: 275, y: 600, id: 1 }]);
  await game.step(20);
  let to = await position();
  assert.ok(to.x - from.x > 0.5 && Math.abs(to.z - from.z) < (to.x - from.x) / 2, `right: ${JSON.stringify([from, to])}`);
  await touch("touchMove", [{ x: 195, y: 520, id: 1 }]);
  await game.step(4);
  from = await position();
  await game.step(20);
  to = await position();
  assert.ok(to.z - from.z > 0.5 && Math.abs(to.x - from.x) < (to.z - from.z) / 2, `up: ${JSON.stringify([from, to])}`);

  // A second finger lands elsewhere and drags down-left: the player keeps going up.
  await touch("touchStart", [{ x: 195, y: 520, id: 1 }, { x: 300, y: 300, id: 2 }]);
  await game.step(2);
  await touch("touchMove", [{ x: 195, y: 520, id: 1 }, { x: 60, y: 780, id: 2 }]);
  from = await position();
  await game.step(20);
  to = await position();
  assert.ok(to.z - from.z > 0.5 && Math.abs(to.x - from.x) < (to.z - from.z) / 2, `two fingers: ${JSON.stringify([from, to])}`);
  // It lifts (the protocol releases the fingers missing from the list): the first finger still steers.
  await touch("touchMove", [{ x: 195, y: 520, id: 1 }]);
  await game.step(2);
  from = await position();
  await game.step(15);
  to = await position();
  assert.ok(to.z - from.z > 0.3, `after the second finger lifted: ${JSON.stringify([from, to])}`);
  await touch("touchEnd", []);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("the bot plays a whole match through the port, and a reload keeps the level counter, coins and nickname", async (t) => {
  const game = await openGame("?automation&seed=5");
  await game.step(120);
  await game.press("SetGDPRStateButton(true)");
  assert.equal((await game.cmd({ cmd: "nickname", text: "Thumb" })).ok, true);
  await game.step(30);
  const start = await game.state();
  await game.press("TapToPlayButton");
  assert.equal((await game.cmd({ cmd: "autoplay", on: true })).ok, true);
  let end = null;
  for (let waited = 0; waited < 240 && end === null; waited += 2) {
    assert.equal((await game.cmd({ cmd: "wait", seconds: 2 })).ok, true);
    const state = await game.state();
    if (RESULT_PAGES.includes(state.page) && state.displayed.includes(state.page)) end = state;
  }
  assert.ok(end !== null, "the match ends within four minutes of game time");
  t.diagnostic(`${end.page} after ${end.survivedSeconds.toFixed(1)} s, ${end.coins} coins`);
  assert.equal(end.gameplayActive, false);
  assert.ok(end.survivedSeconds > 0);
  await game.press(end.page === "UIComplete" ? "NextButton" : "NoThanksButton");
  let menu = null;
  for (let tries = 0; tries < 40 && menu === null; ++tries) {
    await game.step(10);
    const state = await game.state();
    if (state.page === "UIMainMenu" && state.displayed.includes("UIMainMenu")) menu = state;
  }
  assert.ok(menu !== null, "back on the main menu");
  if (end.page === "UIComplete") assert.equal(menu.levelId, start.levelId + 1);
  await game.page.evaluate(() => window.tumbletiles.saved());

  await game.reload();
  assert.equal(game.ready.storageKept, true);
  await game.step(30);
  const again = await game.state();
  assert.equal(again.page, "UIMainMenu");
  assert.deepEqual(
    { levelId: again.levelId, level: again.level, coins: again.coins, nickname: again.nickname },
    { levelId: menu.levelId, level: menu.level, coins: menu.coins, nickname: "Thumb" },
  );
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("a browser that refuses storage still plays, with one warning", async () => {
  const refuse = (context) =>
    context.addInitScript(() => {
      Object.defineProperty(window, "indexedDB", {
        get() {
          throw new DOMException("storage is off in this window", "SecurityError");
        },
      });
    });
  const game = await openGame("?automation", PHONE, refuse);
  assert.equal(game.ready.storageKept, false);
  await game.step(120);
  await game.press("SetGDPRStateButton(true)");
  await game.press("TapToPlayButton");
  await game.step(10);
  assert.equal((await game.state()).gameplayActive, true);
  const storage = game.warnings.filter((text) => text.includes("[Storage]"));
  assert.equal(storage.length, 1, JSON.stringify(game.warnings));
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("on a landscape desktop the game stands in a centred portrait column and the mouse plays", async () => {
  const game = await openGame("?automation", { viewport: { width: 1280, height: 720 } });
  const rect = await game.page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  assert.equal(rect.height, 720);
  assert.ok(Math.abs(rect.width - 405) < 1, JSON.stringify(rect));
  assert.ok(Math.abs(rect.left - (1280 - rect.width) / 2) < 1, JSON.stringify(rect));
  const click = async (fx, fy) => {
    await game.page.mouse.move(rect.left + fx * rect.width, rect.top + fy * rect.height);
    await game.page.mouse.down();
    await game.step(2);
    await game.page.mouse.up();
    await game.step(2);
  };
  await game.step(120);
  await click(DECLINE.x / 390, DECLINE.y / 844);
  await game.step(60);
  await click(TAP_TO_PLAY.x / 390, TAP_TO_PLAY.y / 844);
  await game.step(10);
  assert.equal((await game.state()).gameplayActive, true);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
