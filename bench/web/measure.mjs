// The browser build's figures in headless Chromium (WebGL 2 on SwiftShader) at a phone's size,
// 390x844 CSS pixels at device scale 3: download sizes (raw and gzipped), time from asking for the
// page to the first drawn frame of the main menu, and frames per second on the browser's own clock,
// on the menu and during a match with the bot. Medians over a few page loads.
//
//   node bench/web/measure.mjs [build/web]      (after `make web`; needs Chromium)
import { spawn } from "node:child_process";
import { readFileSync, readdirSync, statSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const require = createRequire(path.join(root, "tests/web/package.json"));
const { chromium } = require("playwright-core");
const webDir = path.resolve(process.argv[2] ?? path.join(root, "build/web"));
const LOADS = 3;
const SECONDS = 5;

const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
let total = 0, totalGz = 0;
for (const name of readdirSync(webDir).sort()) {
  const bytes = readFileSync(path.join(webDir, name));
  const gz = gzipSync(bytes, { level: 9 }).length;
  total += statSync(path.join(webDir, name)).size;
  totalGz += gz;
  console.log(`${name.padEnd(18)} ${kib(bytes.length).padStart(10)}   gzipped ${kib(gz).padStart(9)}`);
}
console.log(`${"all".padEnd(18)} ${kib(total).padStart(10)}   gzipped ${kib(totalGz).padStart(9)}`);

const server = spawn("python3", [path.join(root, "scripts/web-serve"), webDir, "--port", "0", "--quiet"], {
  stdio: ["ignore", "pipe", "inherit"],
});
const base = await new Promise((resolve) => server.stdout.once("data", (d) => resolve(String(d).split("\n")[0].trim())));
const browser = await chromium.launch({
  executablePath: process.env.TT_CHROMIUM ?? "chromium",
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run"],
});
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const frameRate = async (page) => {
  const frame = async () => JSON.parse(await page.evaluate(() => window.tumbletiles.command('{"cmd":"state"}'))).state.frame;
  const f0 = await frame(), t0 = Date.now();
  await page.waitForTimeout(SECONDS * 1000);
  return ((await frame()) - f0) / ((Date.now() - t0) / 1000);
};
const ready = [], menuFps = [], playFps = [];
for (let i = 0; i < LOADS; ++i) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(base);
  ready.push((await page.evaluate(() => window.tumbletiles.ready)).ms);
  menuFps.push(await frameRate(page));
  for (const button of ["SetGDPRStateButton(true)", "TapToPlayButton"])
    await page.evaluate((b) => window.tumbletiles.command(JSON.stringify({ cmd: "press", button: b })), button);
  await page.evaluate(() => window.tumbletiles.command('{"cmd":"autoplay","on":true}'));
  playFps.push(await frameRate(page));
  await context.close();
}
console.log(`main menu drawn      ${median(ready).toFixed(0)} ms after the page was asked for (median of ${LOADS}: ${ready.map((v) => v.toFixed(0)).join(", ")})`);
console.log(`frames per second    menu ${median(menuFps).toFixed(1)}, match with the bot ${median(playFps).toFixed(1)} (1170x2532 drawing buffer, SwiftShader)`);
await browser.close();
server.kill();
