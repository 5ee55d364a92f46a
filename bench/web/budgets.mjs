// The browser build's budgets, measured in headless Chromium on loopback against a throwaway
// petrun-service serving build-web/ (run by scripts/bench, never by the tests):
//   - bytes over the network on a first load (empty cache) and a second (the same profile), up to
//     the menu's first frame and the service's replies after it;
//   - milliseconds from opening the page to the menu's first drawn frame, first and second load;
//   - the run's frame time: the work of each frame of an autoplay run in the page, beside the
//     desktop build's headless frames of the same run (its mean cost per frame, from the wall
//     time of two lengths of the run, so start-up cancels out).
// Prints one JSON object.
import {execFileSync} from 'node:child_process';
import {join} from 'node:path';

import {Browser} from '../../tests/web/devtools.mjs';
import {GamePage, repo, sleep, startService} from '../../tests/web/harness.mjs';

const buildDir = process.env.PETRUN_BUILD_DIR ?? join(repo, 'build');
const runSeconds = Number(process.env.PETRUN_WEB_RUN_SECONDS ?? 20);

async function load(page, game, url) {
  await page.navigate(url);
  await game.waitScene('MainMenu', 60000);
  const toMenu = await page.evaluate('performance.getEntriesByName("petrun:scene:MainMenu")[0].startTime');
  await sleep(5000);  // the service's replies to the start-up requests
  const bytes = page.transfers.reduce((sum, t) => sum + t.bytes, 0);
  const largest = [...page.transfers].sort((a, b) => b.bytes - a.bytes).slice(0, 4)
      .map((t) => `${t.url.replace(/^.*\//, '')} ${t.bytes}`);
  return {bytes, toMenuMs: toMenu, requests: page.transfers.length, largest};
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

function desktopFrameMs() {
  const time = (frames) => {
    const start = process.hrtime.bigint();
    execFileSync(join(buildDir, 'src/app/petrun'), ['--headless', '--scene', 'Gameplay', '--autoplay', '--seed', '1',
      '--window', '1280x720', '--max-frames', String(frames), '--data-dir', join(service.dir, 'desktop-data')],
    {stdio: 'ignore', env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null'}});
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  time(60);  // the first start makes the sound bank and the rasters it keeps
  const frames = runSeconds * 60;
  const short = Math.min(time(120), time(120));
  const long = Math.min(time(120 + frames), time(120 + frames));
  return (long - short) / frames;
}

const service = await startService();
// Headless Chromium's own frame pacing, for the record: the time to the menu's first frame at it.
const paced = await Browser.launch({trustedKey: service.spki, width: 1280, height: 720, unpaced: false});
let pacedFirst;
try {
  const page = await paced.newPage();
  pacedFirst = await load(page, new GamePage(page), service.url);
} finally {
  await paced.close();
}
const browser = await Browser.launch({trustedKey: service.spki, width: 1280, height: 720});
try {
  const page = await browser.newPage();
  const game = new GamePage(page);
  const first = await load(page, game, service.url);
  const second = await load(page, game, service.url);

  await page.navigate(`${service.url}?scene=Gameplay&autoplay&seed=1`);
  await game.waitScene('Gameplay', 60000);
  await sleep(5000);  // past the countdown
  await page.evaluate('Module.petrunPage.frameTimes = []');
  const framesBefore = await page.evaluate('Module.petrunPage.frames');
  await sleep(runSeconds * 1000);
  const frameTimes = await page.evaluate('Module.petrunPage.frameTimes');
  const framesDrawn = (await page.evaluate('Module.petrunPage.frames')) - framesBefore;
  const browserMean = frameTimes.reduce((a, b) => a + b, 0) / frameTimes.length;
  const desktopMean = desktopFrameMs();
  console.log(JSON.stringify({
    first, second, pacedFirstToMenuMs: pacedFirst.toMenuMs,
    run: {
      seconds: runSeconds, framesPerSecond: framesDrawn / runSeconds,
      browserMeanMs: browserMean, browserMedianMs: percentile(frameTimes, 0.5), browserP95Ms: percentile(frameTimes, 0.95),
      desktopMeanMs: desktopMean, ratio: browserMean / desktopMean,
    },
  }));
} finally {
  try {
    await browser.close();
  } finally {
    await service.stop();
  }
}
