// What the browser tests and the browser benchmark share: a throwaway petrun-service on loopback
// serving the page, and the game's page as a player and a test see it.
import {execFileSync, spawn} from 'node:child_process';
import {randomBytes} from 'node:crypto';
import {existsSync, linkSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {request} from 'node:https';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = process.env.PETRUN_BUILD_DIR ?? join(repo, 'build');
const webDir = process.env.PETRUN_WEB_DIR ?? join(repo, 'build-web');

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// A petrun-service on a free loopback port with its own certificate, client secret, SQLite
/// database and outbox, serving a page folder of its own: the build's files linked in, and the
/// settings naming this service's client secret.
export async function startService() {
  if (!existsSync(join(webDir, 'index.html'))) throw new Error(`no page in ${webDir}: run scripts/web`);
  const dir = mkdtempSync(join(tmpdir(), 'petrun-web-'));
  execFileSync(join(repo, 'scripts/dev-cert'), [dir], {stdio: 'ignore'});
  const cert = join(dir, 'cert.pem');
  const spki = execFileSync(join(repo, 'scripts/dev-cert'), ['--spki', cert], {encoding: 'utf8'}).trim();
  const secret = randomBytes(16).toString('hex');
  writeFileSync(join(dir, 'client-secret'), secret, {mode: 0o600});
  const page = join(dir, 'page');
  mkdirSync(page);
  for (const name of readdirSync(webDir)) {
    if (!name.startsWith('.') && name !== 'settings.json') linkSync(join(webDir, name), join(page, name));
  }
  writeFileSync(join(page, 'settings.json'), JSON.stringify({clientSecret: secret}));
  const outbox = join(dir, 'outbox');
  const child = spawn(join(buildDir, 'service/petrun-service'), [
    '--listen', '127.0.0.1:0', '--admin-listen', '127.0.0.1:0', '--cert', cert, '--key', join(dir, 'key.pem'), '--db', `sqlite:${join(dir, 'service.sqlite')}`,
    '--client-secret-file', join(dir, 'client-secret'), '--otp-outbox', outbox, '--web-root', page,
    '--log-file', join(dir, 'service.log'), '--log-to-stderr',
  ], {stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  const port = await new Promise((resolvePort, reject) => {
    child.stderr.on('data', (chunk) => {
      log += chunk.toString();
      const found = log.match(/listening on https:\/\/127\.0\.0\.1:(\d+)/);
      if (found) resolvePort(Number(found[1]));
    });
    child.on('exit', (code) => reject(new Error(`petrun-service exited (${code}):\n${log}`)));
    setTimeout(() => reject(new Error(`petrun-service did not start:\n${log}`)), 20000);
  });
  const service = {
    port, dir, spki, cert, outbox,
    url: `https://127.0.0.1:${port}/play/`,
    log: () => log,
    /// The one-time code written for `email`, waited for.
    async codeFor(email) {
      const file = join(outbox, `${email}.txt`);
      for (let i = 0; i < 100 && !existsSync(file); ++i) await sleep(100);
      return readFileSync(file, 'utf8').trim().slice(0, 6);
    },
    /// A GET to the service as any client would send it; resolves to {status, headers, body}.
    get(path, headers = {}) {
      return new Promise((resolveReply, reject) => {
        const outgoing = request({host: '127.0.0.1', port, path, headers, ca: readFileSync(cert)}, (reply) => {
          const parts = [];
          reply.on('data', (part) => parts.push(part));
          reply.on('end', () => resolveReply({status: reply.statusCode, headers: reply.headers, body: Buffer.concat(parts)}));
        });
        outgoing.on('error', reject);
        outgoing.end();
      });
    },
    async stop() {
      child.kill('SIGTERM');
      await new Promise((done) => (child.exitCode !== null ? done() : child.on('exit', done)));
      rmSync(dir, {recursive: true, force: true});
    },
  };
  return service;
}

/// The game's page: its objects by the paths scripts use, and a player's taps and keys on them.
export class GamePage {
  constructor(page) {
    this.page = page;
  }

  /// What petrun_probe says of the object at `path` (null when there is none), its rectangle in
  /// the page's CSS pixels.
  async probe(path) {
    return this.page.evaluate(`(() => {
      if (typeof Module === 'undefined' || !Module.petrunPage || !Module.petrunPage.frames) return null;
      const found = JSON.parse(Module.ccall('petrun_probe', 'string', ['string'], [${JSON.stringify(path)}]));
      if (!found || found.w === undefined) return found;
      const box = Module.canvas.getBoundingClientRect();
      const sx = box.width / Module.canvas.width, sy = box.height / Module.canvas.height;
      return Object.assign(found, {x: box.left + found.x * sx, y: box.top + found.y * sy, w: found.w * sx, h: found.h * sy});
    })()`);
  }

  async waitFor(what, test, timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      last = await test();
      if (last) return last;
      if (Date.now() > deadline) {
        throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}\nconsole:\n` +
            this.page.console.slice(-25).join('\n') + (this.page.errors.length ? `\nerrors:\n${this.page.errors.join('\n')}` : ''));
      }
      await sleep(100);
    }
  }

  waitScene(name, timeoutMs = 30000) {
    return this.waitFor(`scene ${name}`, () => this.page.evaluate(
        `typeof Module !== 'undefined' && Module.petrunPage && Module.petrunPage.scene === ${JSON.stringify(name)}`), timeoutMs);
  }

  async waitActive(path, timeoutMs = 15000) {
    return this.waitFor(`${path} to be shown`, async () => {
      const found = await this.probe(path);
      return found && found.active && (found.w === undefined || found.w > 0) ? found : null;
    }, timeoutMs);
  }

  async waitText(path, text, timeoutMs = 15000) {
    return this.waitFor(`${path} to read "${text}"`, async () => {
      const found = await this.probe(path);
      return found && found.active && found.text === text ? found : null;
    }, timeoutMs);
  }

  /// A finger's tap on the middle of the object, once it is shown.
  async tap(path, timeoutMs = 15000) {
    const found = await this.waitActive(path, timeoutMs);
    await this.page.tap(found.x + found.w / 2, found.y + found.h / 2);
    // The game sees the press and the release in separate frames.
    await sleep(150);
  }

  /// Taps a text field and types into it as a keyboard would.
  async typeInto(path, text) {
    await this.tap(path);
    await this.page.type(text);
    await this.waitText(path, text, 5000);
  }
}
