// A small DevTools-protocol client for Debian's Chromium, over the browser's debugging pipe.
// Launches a headless browser with a fresh profile, opens pages, and speaks to them: evaluate
// script, wait for a condition, take screenshots, tap, type and press keys, emulate a phone, and
// count the bytes each response brought over the network.
import {spawn, execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

/// The Chromium executable: $PETRUN_CHROMIUM, else the first of these on PATH.
export function findChromium() {
  if (process.env.PETRUN_CHROMIUM) return process.env.PETRUN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not installed under this name
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium (scripts/install-deps --web)');
}

export class Browser {
  /// `trustedKey`: the base64 SHA-256 of the service certificate's public key, trusted for TLS.
  /// `unpaced`: animation frames as fast as the page draws them. Headless Chromium's own pacing
  /// gives a page drawing WebGL on its software rasteriser about 15 frames a second here (a
  /// blank page 5), where a browser on a screen runs at the display's rate.
  static async launch({trustedKey = '', width = 1280, height = 720, unpaced = true} = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'petrun-chromium-'));
    const args = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
      // A closed network: nothing of the browser's own may try to reach out.
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-quic', '--disable-default-apps', '--disable-extensions', '--mute-audio',
      // Headless machines have no GPU: WebGL runs on the software rasteriser.
      '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      // Gestures are synthetic; audio may start without one.
      '--autoplay-policy=no-user-gesture-required',
    ];
    if (unpaced) args.push('--disable-gpu-vsync', '--disable-frame-rate-limit');
    if (trustedKey) args.push(`--ignore-certificate-errors-spki-list=${trustedKey}`);
    if (process.env.PETRUN_CHROMIUM_FLAGS) args.push(...process.env.PETRUN_CHROMIUM_FLAGS.split(' ').filter(Boolean));
    // Chromium's sandbox cannot run as root, and only then is it given up.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    // A process group of its own, so closing ends its helper processes too.
    const child = spawn(findChromium(), args, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true});
    const browser = new Browser(child, profile);
    child.stderr.on('data', (chunk) => browser.stderr.push(chunk.toString()));
    await browser.send('Browser.getVersion');
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = [];
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString();
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.receive(message);
      }
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    child.on('exit', () => {
      for (const {reject} of this.pending.values()) reject(new Error('Chromium exited'));
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiting) return;
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  async newPage() {
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(this, sessionId);
    await page.start();
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((resolve) => setTimeout(resolve, 3000))]);
    } catch {
      // already gone
    }
    const exited = await Promise.race([this.exited.then(() => true), new Promise((r) => setTimeout(() => r(false), 5000))]);
    try {
      process.kill(-this.child.pid, exited ? 'SIGTERM' : 'SIGKILL');
    } catch {
      // the whole group has gone
    }
    await new Promise((resolve) => setTimeout(resolve, 300));
    rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 200});
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    this.errors = [];
    /// Per finished response: its URL, status and the bytes it took on the network.
    this.responses = new Map();
    this.transfers = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      const params = message.params;
      if (message.method === 'Runtime.consoleAPICalled') {
        this.console.push(params.args.map((arg) => arg.value ?? arg.description ?? '').join(' '));
      } else if (message.method === 'Runtime.exceptionThrown') {
        this.errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
      } else if (message.method === 'Network.responseReceived') {
        this.responses.set(params.requestId, {url: params.response.url, status: params.response.status,
          fromCache: params.response.fromDiskCache || params.response.fromMemoryCache});
      } else if (message.method === 'Network.loadingFinished') {
        const response = this.responses.get(params.requestId) ?? {url: '?', status: 0};
        this.transfers.push({...response, bytes: params.encodedDataLength});
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async start() {
    await this.send('Page.enable');
    await this.send('Runtime.enable');
    await this.send('Network.enable');
  }

  async navigate(url) {
    this.transfers = [];
    const loaded = new Promise((resolve) => {
      const listener = (message) => {
        if (message.sessionId === this.sessionId && message.method === 'Page.loadEventFired') {
          this.browser.listeners.splice(this.browser.listeners.indexOf(listener), 1);
          resolve();
        }
      };
      this.browser.listeners.push(listener);
    });
    const result = await this.send('Page.navigate', {url});
    if (result.errorText) throw new Error(`cannot open ${url}: ${result.errorText}`);
    await loaded;
  }

  /// The value of a script expression (promises awaited).
  async evaluate(expression) {
    const {result, exceptionDetails} = await this.send('Runtime.evaluate',
        {expression, awaitPromise: true, returnByValue: true});
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  /// Waits until the expression's value is truthy and returns it; throws with `what` after the timeout.
  async waitFor(expression, what, timeoutMs = 30000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > deadline) {
        throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}\nconsole:\n${this.console.slice(-30).join('\n')}` +
            (this.errors.length ? `\nerrors:\n${this.errors.join('\n')}` : ''));
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  async screenshot(file) {
    const {data} = await this.send('Page.captureScreenshot', {format: 'png'});
    writeFileSync(file, Buffer.from(data, 'base64'));
  }

  async emulate({width, height, deviceScaleFactor = 1, mobile = false, touch = false}) {
    await this.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor, mobile});
    await this.send('Emulation.setTouchEmulationEnabled', {enabled: touch, maxTouchPoints: touch ? 5 : 1});
  }

  /// A finger's touch at (x, y) in CSS pixels, held for `holdMs`.
  async tap(x, y, holdMs = 60) {
    await this.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
    await new Promise((resolve) => setTimeout(resolve, holdMs));
    await this.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  async click(x, y) {
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1});
    }
  }

  /// Types text as key presses a keyboard would make (each character's keydown, keypress and keyup).
  async type(text) {
    for (const character of text) {
      await this.send('Input.dispatchKeyEvent', {type: 'keyDown', text: character, key: character, unmodifiedText: character});
      await this.send('Input.dispatchKeyEvent', {type: 'keyUp', key: character});
    }
  }

  /// Presses a named key: Enter, Escape, Backspace, ArrowUp...
  async press(key) {
    const codes = {Enter: 13, Escape: 27, Backspace: 8, ArrowUp: 38, Space: 32, Tab: 9};
    const code = codes[key] ?? 0;
    const text = key === 'Enter' ? '\r' : undefined;
    await this.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key, code: key, windowsVirtualKeyCode: code, text});
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code: key, windowsVirtualKeyCode: code});
  }
}
