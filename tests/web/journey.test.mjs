// The game in a real browser: headless Chromium opens the page the service serves, and a new
// player signs in with the code from the service's outbox, plays a live run with taps, finds it
// on the leaderboard, and is still signed in after a reload (the data folder kept in IndexedDB).
// Takes the pictures docs/screenshots.md shows as web-*.png: into PETRUN_SCREENSHOT_DIR when set
// (reduced to a palette with pngquant), else into a temporary folder.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {Browser} from './devtools.mjs';
import {GamePage, repo, sleep, startService} from './harness.mjs';

const keepShots = Boolean(process.env.PETRUN_SCREENSHOT_DIR);
const shots = process.env.PETRUN_SCREENSHOT_DIR || mkdtempSync(join(tmpdir(), 'petrun-web-shots-'));
const taken = [];
async function screenshot(page, name) {
  await page.screenshot(join(shots, name));
  taken.push(name);
}
// The bound of a wait for the page to load or a scene to start: generous, for a busy two-core
// machine; a wait ends as soon as what it waits for is seen.
const kSlowMs = 180000;
const email = 'web.player@example.com';
const name = 'WebRunner';
let service;
let browser;

before(async () => {
  service = await startService();
  // Chromium's own frame pacing: drawing unpaced on a software rasteriser takes the cores the
  // page's workers and the service need, and on two cores the journey would crawl.
  browser = await Browser.launch({trustedKey: service.spki, width: 1280, height: 720, unpaced: false});
});

after(async () => {
  try {
    await browser?.close();
  } finally {
    await service?.stop();
  }
  if (!keepShots) {
    rmSync(shots, {recursive: true, force: true});
    return;
  }
  for (const name of taken) {
    spawnSync('pngquant', ['--force', '--skip-if-larger', '--output', join(shots, name), '--', join(shots, name)]);
  }
});

test('the service serves the page with the headers the game needs', async () => {
  const page = await service.get('/play/', {'Accept-Encoding': 'br'});
  assert.equal(page.status, 200);
  assert.equal(page.headers['content-encoding'], 'br');
  assert.equal(page.headers['cross-origin-opener-policy'], 'same-origin');
  assert.equal(page.headers['cross-origin-embedder-policy'], 'require-corp');
  const script = (await service.get('/play/')).body.toString().match(/src="(petrun\.[0-9a-f]{16}\.js)"/);
  assert.ok(script, 'index.html names the hashed script');
  const scriptReply = await service.get(`/play/${script[1]}`);
  assert.equal(scriptReply.headers['cache-control'], 'public, max-age=31536000, immutable');
  assert.match(scriptReply.headers['content-type'], /^text\/javascript/);
});

test('a new player signs in, plays a live run with taps and finds it on the leaderboard', async () => {
  const page = await browser.newPage();
  const game = new GamePage(page);
  await page.emulate({width: 1280, height: 720, touch: true});
  await page.navigate(service.url);
  await game.waitScene('MainMenu', kSlowMs);
  await game.waitFor('the game to ask the service for its version',
      async () => service.log().includes('GET /api/v2/general/version 200'), kSlowMs);

  const login = 'Canvas/LoginPanel/Window/';
  await game.typeInto(`${login}Email`, email);
  await game.tap(`${login}SendButton`);
  const otp = 'Canvas/OTPPanel/Window/';
  await game.waitActive('Canvas/OTPPanel');
  await game.typeInto(`${otp}Code`, await service.codeFor(email));
  await game.tap(`${otp}SubmitButton`);
  await game.waitActive('Canvas/UserNamePanel', kSlowMs);
  await game.typeInto('Canvas/UserNamePanel/Window/NameInput', name);
  await game.tap('Canvas/UserNamePanel/Window/SaveButton');
  await game.waitText('Canvas/SafeArea/NamePlate/Text', name, kSlowMs);
  await sleep(4000);  // the message bar slides away
  await screenshot(page, 'web-menu.png');

  await game.tap('Canvas/SafeArea/PlayButton');
  await game.waitScene('Gameplay', kSlowMs);
  await game.waitFor('the countdown to end', async () => {
    const countdown = await game.probe('Countdown');
    return countdown && !countdown.active;
  }, kSlowMs);
  // A few jumps, then the hero runs into what comes.
  for (let i = 0; i < 6; ++i) {
    await page.tap(640, 360, 80);
    await sleep(450);
    if (i === 3) await screenshot(page, 'web-run.png');
  }
  const results = 'GameOverPanel/SafeArea/Panel/';
  await game.waitActive('GameOverPanel', 2 * kSlowMs);
  const distance = Number((await game.probe(`${results}Figures/Distance/Value`)).text.replace(/[^0-9.]/g, ''));
  assert.ok(distance > 0, `the run went some way (${distance})`);
  await sleep(1500);
  const record = await game.probe(`${results}PopupNewRecord/NextButton`);
  if (record && record.active) await game.tap(`${results}PopupNewRecord/NextButton`);
  await game.tap(`${results}PopupWin/QuitButton`);
  await game.waitScene('MainMenu', kSlowMs);

  // The service ranked the run (its top 100 for guests holds it), and the panel shows it.
  await game.waitFor('the service to rank the run', async () =>
    (await service.get('/api/v1/leaderboard-guest/getTop100')).body.toString().includes(name), kSlowMs);
  await game.tap('Canvas/SafeArea/LeaderBoardBtn');
  const board = 'Canvas/LeaderBoardUIPanel/Window/';
  await game.waitText(`${board}List/Content/Row0/Name`, name, kSlowMs);
  await game.waitText(`${board}MyScoreBar/Name`, `${name} (you)`);
  await sleep(1000);
  await screenshot(page, 'web-leaderboard.png');

  // A reload keeps the data folder: the game signs the player in by itself.
  await page.navigate(service.url);
  await game.waitScene('MainMenu', kSlowMs);
  await game.waitText('Canvas/SafeArea/NamePlate/Text', name, kSlowMs);
  const login2 = await game.probe('Canvas/LoginPanel');
  assert.ok(!login2 || !login2.active, 'no sign-in panel after the reload');
  assert.deepEqual(page.errors, []);
});

test('a phone in landscape gets the whole screen, a portrait one the landscape picture', async () => {
  const page = await browser.newPage();
  const game = new GamePage(page);
  await page.emulate({width: 844, height: 390, deviceScaleFactor: 3, mobile: true, touch: true});
  await page.navigate(service.url);
  await game.waitScene('MainMenu', kSlowMs);
  await game.waitActive('Canvas/SafeArea/PlayButton');
  await sleep(3000);
  const canvas = await page.evaluate('[Module.canvas.width, Module.canvas.height, innerWidth, innerHeight]');
  assert.deepEqual(canvas, [844 * 3, 390 * 3, 844, 390], 'the canvas fills the screen at the device\'s pixels');
  await screenshot(page, 'web-phone.png');

  await page.emulate({width: 390, height: 844, deviceScaleFactor: 3, mobile: true, touch: true});
  await sleep(1500);
  const box = await page.evaluate('(() => { const b = Module.canvas.getBoundingClientRect(); return [b.width, b.height]; })()');
  assert.deepEqual(box, [390, Math.round(390 * 9 / 16)], 'a portrait screen keeps the landscape picture');
  assert.ok(await page.evaluate('getComputedStyle(document.getElementById("turn")).display !== "none"'),
      'the page asks to turn the phone');
  await screenshot(page, 'web-phone-portrait.png');
});

test('docs/screenshots.md shows every picture the journey takes', () => {
  const doc = readFileSync(join(repo, 'docs/screenshots.md'), 'utf8');
  assert.ok(taken.length > 0);
  for (const name of taken) assert.ok(doc.includes(`(screenshots/${name})`), `${name} is not shown in docs/screenshots.md`);
});
