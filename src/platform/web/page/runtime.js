// The page's side of Pet Run, linked into the game's script ahead of the game's own code. What
// the game's C++ side (platform/web/PageRuntime) calls is Module.petrunPage.
(function () {
  'use strict';
  const dataFolder = '/data';
  const settingsFile = '/config/settings.json';
  // What every browser build needs: the service is the page's own origin, and the browser has
  // validated its certificate before the page ran, so no key is pinned.
  const browserSettings = {
    baseURLGS: '/api/v1/',
    baseURLAuth: '/api/v2/auth/',
    baseURLWithoutAuth: '/api/v2/',
    sslPinning: false,
  };
  // Command-line options the page's address may set (?scene=Gameplay&autoplay&seed=7).
  const addressOptions = {scene: true, seed: true, autoplay: false};
  // Frame work times kept for tests and benchmarks: ten minutes at 60 frames a second.
  const keptFrameTimes = 36000;

  // The deployment's settings (the client secret among them): settings.json beside the page.
  const deploymentSettings = fetch('settings.json', {cache: 'no-cache'})
      .then((response) => (response.ok ? response.json() : {}))
      .catch(() => ({}));

  Module.arguments = ['--config', settingsFile];
  const query = new URLSearchParams(location.search);
  // (No destructuring here: Emscripten's script optimiser mangles it.)
  for (const name of Object.keys(addressOptions)) {
    if (!query.has(name)) continue;
    Module.arguments.push('--' + name);
    if (addressOptions[name]) Module.arguments.push(query.get(name));
  }

  let storeDue = false;
  let storing = false;
  let storeAgain = false;
  let failedStores = 0;
  // Asks for the data folder to be written back to IndexedDB once the current task (the frame that
  // wrote) has ended; a write while a store runs stores again after it. A store fails when a file
  // it listed is renamed before it is read (the next atomic write's temporary file): it is tried
  // again.
  function store() {
    if (storeDue) return;
    storeDue = true;
    setTimeout(() => {
      storeDue = false;
      storeNow();
    }, 0);
  }
  function storeNow() {
    if (storing) {
      storeAgain = true;
      return;
    }
    storing = true;
    FS.syncfs(false, (error) => {
      storing = false;
      if (error) {
        if (++failedStores % 3 === 0) console.warn('Pet Run: the data folder could not be stored: ' + error);
        storeAgain = true;
      } else {
        failedStores = 0;
        page.stores++;
      }
      if (storeAgain) {
        storeAgain = false;
        store();
      }
    });
  }

  function inDataFolder(path) {
    return typeof path === 'string' && (path === dataFolder || path.startsWith(dataFolder + '/'));
  }

  // Every change to the data folder ends in one of these calls (an atomic write ends with a
  // rename; the game's threads' file calls run here on the main thread too): each is followed by
  // a store.
  function storeAfterWrites() {
    const close = FS.close;
    FS.close = function (stream) {
      const written = inDataFolder(stream.path) && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      const result = close.apply(this, arguments);
      if (written) store();
      return result;
    };
    for (const name of ['rename', 'unlink', 'rmdir', 'mkdir', 'truncate']) {
      const call = FS[name];
      FS[name] = function (path, other) {
        const result = call.apply(this, arguments);
        if (inDataFolder(path) || inDataFolder(other)) store();
        return result;
      };
    }
    addEventListener('pagehide', storeNow);
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') storeNow();
    });
  }

  function loadDataFolder() {
    FS.mkdir(dataFolder);
    FS.mount(IDBFS, {}, dataFolder);
    addRunDependency('petrun-data-folder');
    FS.syncfs(true, (error) => {
      if (error) console.warn('Pet Run: the stored data folder could not be loaded: ' + error);
      storeAfterWrites();
      removeRunDependency('petrun-data-folder');
    });
  }

  function writeSettings() {
    addRunDependency('petrun-settings');
    deploymentSettings.then((deployment) => {
      FS.mkdirTree(settingsFile.substring(0, settingsFile.lastIndexOf('/')));
      FS.writeFile(settingsFile, JSON.stringify(Object.assign({}, browserSettings, deployment)));
      removeRunDependency('petrun-settings');
    });
  }

  // Browsers let audio start only from a gesture; a touch's start does not count everywhere, so
  // every kind of gesture tries until each context runs.
  function startAudio() {
    if (typeof AL === 'undefined') return;
    for (const context of Object.values(AL.contexts)) {
      if (context && context.audioCtx && context.audioCtx.state !== 'running') context.audioCtx.resume();
    }
  }
  for (const gesture of ['pointerup', 'touchend', 'mousedown', 'keydown']) {
    addEventListener(gesture, startAudio, {capture: true, passive: true});
  }

  // The device's safe-area insets in CSS pixels, read through a probe element's padding.
  let insets = null;
  function safeInsets() {
    if (insets) return insets;
    let probe = document.getElementById('petrun-safe-area');
    if (!probe) {
      probe = document.createElement('div');
      probe.id = 'petrun-safe-area';
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
          'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) ' +
          'env(safe-area-inset-left)';
      document.body.appendChild(probe);
    }
    const style = getComputedStyle(probe);
    insets = {
      top: parseFloat(style.paddingTop) || 0,
      right: parseFloat(style.paddingRight) || 0,
      bottom: parseFloat(style.paddingBottom) || 0,
      left: parseFloat(style.paddingLeft) || 0,
    };
    return insets;
  }
  addEventListener('resize', () => { insets = null; });

  // Typing on a phone: a touch device opens its keyboard only for a text field of the page, and
  // some only inside the touch itself. A touch that lands on one of the game's input fields
  // focuses this hidden field at once; what is typed there goes to the game's field, and the game
  // ending the editing lets it go. Its keys go nowhere else, so nothing is typed twice.
  let typing = null;
  function typingField() {
    if (typing) return typing;
    typing = document.createElement('input');
    typing.type = 'text';
    typing.autocomplete = 'off';
    typing.spellcheck = false;
    typing.setAttribute('autocapitalize', 'off');
    typing.setAttribute('autocorrect', 'off');
    typing.setAttribute('aria-hidden', 'true');
    // 16 px keeps phones from zooming into it; it sits under the canvas, seen by nobody.
    typing.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;font-size:16px;' +
        'border:0;padding:0;z-index:-1';
    typing.addEventListener('beforeinput', (event) => {
      event.preventDefault();
      if (event.inputType.startsWith('insert') && event.data) {
        Module.ccall('petrun_text_typed', null, ['string'], [event.data]);
      } else if (event.inputType.startsWith('deleteContentBackward')) {
        Module.ccall('petrun_text_key', null, ['string'], ['Backspace']);
      }
    });
    for (const kind of ['keydown', 'keypress', 'keyup']) {
      typing.addEventListener(kind, (event) => {
        if (kind === 'keydown' && event.key === 'Enter') Module.ccall('petrun_text_key', null, ['string'], ['Return']);
        if (event.key !== 'Escape') event.stopPropagation();
      });
    }
    document.body.appendChild(typing);
    return typing;
  }
  function touchedInputField(touch) {
    const box = Module.canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return false;
    const x = (touch.clientX - box.left) * Module.canvas.width / box.width;
    const y = (touch.clientY - box.top) * Module.canvas.height / box.height;
    return Module.ccall('petrun_input_field_at', 'number', ['number', 'number'], [x, y]) !== 0;
  }
  addEventListener('touchend', (event) => {
    if (!page.frames || !event.changedTouches.length) return;
    if (touchedInputField(event.changedTouches[0])) typingField().focus({preventScroll: true});
  }, {capture: true, passive: true});

  const page = {
    dataFolder: dataFolder,
    stores: 0,
    frames: 0,
    scene: '',
    frameTimes: [],
    // [x, y, w, h] in the canvas's drawable pixels (width x height), origin bottom left.
    safeArea(width, height) {
      const box = Module.canvas.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0) return [0, 0, width, height];
      const inset = safeInsets();
      const left = Math.max(box.left, inset.left);
      const right = Math.min(box.right, innerWidth - inset.right);
      const top = Math.max(box.top, inset.top);
      const bottom = Math.min(box.bottom, innerHeight - inset.bottom);
      const sx = width / box.width;
      const sy = height / box.height;
      return [(left - box.left) * sx, (box.bottom - bottom) * sy, Math.max(0, right - left) * sx,
        Math.max(0, bottom - top) * sy];
    },
    frameDrawn(scene, workMs) {
      page.frames++;
      if (scene !== page.scene) {
        page.scene = scene;
        performance.mark('petrun:scene:' + scene);
      }
      if (page.frameTimes.length >= keptFrameTimes) page.frameTimes.shift();
      page.frameTimes.push(workMs);
    },
    textEditing(editing) {
      if (!editing && typing) typing.blur();
    },
    ended() {
      page.scene = '';
      document.body.classList.add('ended');
    },
  };
  Module.petrunPage = page;
  Module.preRun = [].concat(Module.preRun || [], [loadDataFolder, writeSettings]);
})();
