// The page around the program: the canvas, the keys, Team.cfg in the
// browser's storage, and the runs of the program.
//
//   Module.page   the backend's other side (src/host/web/backend_web.cpp):
//                 frame(), takeKey(), nextInput(), nextFrame(), whenShown(),
//                 closing
//   the program   the editor, or the tour where the body says
//                 data-program="tour" (tour.html)
//   /play         the start folder: action.mnu comes packed in teamedit.data,
//                 Team.cfg is put there from IndexedDB before every run, and
//                 goes back there whenever the program has written it
//                 (teams.js, store.js)
//   first visit   nothing stored: the Team.cfg the editor saves with its
//                 built-in teams (the module has its bytes) is the one stored
//   share.js      the link that carries Team.cfg; app.js the offline copy
'use strict';

(function () {
  const FOLDER = '/play';
  const CFG = 'Team.cfg';
  const CFG_PATH = FOLDER + '/' + CFG;
  const CFG_BYTES = 736; // 16 teams of a 40-byte name and six ratings
  const PROGRAM = document.body.dataset.program === 'tour' ? 'tour' : 'teamedit';
  const MOST_KEYS_HELD = 64; // the page's queue; the BIOS buffer takes 16 of them

  const canvas = document.getElementById('canvas');
  const ctx = canvas.getContext('2d', { alpha: false });
  const screenBox = document.getElementById('screen');
  const ended = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const restartButton = document.getElementById('restart');
  const loadButton = document.getElementById('load');
  const fileInput = document.getElementById('file');
  const saveButton = document.getElementById('save');
  const fullscreenButton = document.getElementById('fullscreen');
  const statusLine = document.getElementById('status');

  let Module = null;
  let running = null; // the promise of the run in progress
  let teams = null; // teams.js: the start folder's Team.cfg and the storage

  function say(text, error) {
    statusLine.textContent = text;
    statusLine.classList.toggle('error', Boolean(error));
  }

  // ---- the screen: the largest whole scale of 320 x 240 in device pixels

  function fit() {
    const box = screenBox.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(Math.min((box.width * dpr) / 320, (box.height * dpr) / 240)));
    canvas.style.width = (320 * scale) / dpr + 'px';
    canvas.style.height = (240 * scale) / dpr + 'px';
  }
  new ResizeObserver(fit).observe(screenBox);
  window.addEventListener('resize', fit);
  fit();

  // The backend hands over each changed picture; it is drawn at the next
  // animation frame, and nothing is drawn while the picture stays the same.
  // Only the rows changed since the last frame drawn are copied and put.
  // The program sleeps until an animation frame (page.nextFrame) and runs
  // its frames in it; what it hands over meanwhile is drawn once it sleeps
  // again, in the same animation frame.
  let picture = null;
  let drawPending = false;
  let image = null;
  let frameAsked = false;
  let inFrame = false; // the program runs in an animation frame
  let frameWaker = null; // the program's sleep until an animation frame
  let frameAt = 0; // ... at or after this performance.now()

  function askFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(animationFrame);
  }

  function animationFrame() {
    frameAsked = false;
    if (frameWaker && performance.now() >= frameAt) {
      const wake = frameWaker;
      frameWaker = null;
      inFrame = true;
      try {
        wake();
      } finally {
        inFrame = false;
      }
    } else if (frameWaker) {
      askFrame(); // a display faster than the program's frames
    }
    if (drawPending) draw();
  }

  function wakeSleeper() {
    const wake = frameWaker;
    frameWaker = null;
    if (wake) wake();
  }

  function draw() {
    drawPending = false;
    const { address, width, height } = picture;
    let { first, end } = picture;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      image = null;
    }
    if (!image) {
      image = ctx.createImageData(width, height);
      first = 0;
      end = height;
    }
    // The module's memory may have grown since: take the view anew.
    const row = width * 4;
    image.data.set(Module.HEAPU8.subarray(address + first * row, address + end * row), first * row);
    ctx.putImageData(image, 0, 0, 0, first, width, end - first);
  }

  // ---- the keys

  const keys = [];
  const pointers = []; // below
  let order = 0; // keys and pointer changes are numbered as they come, and taken in that order
  let inputWaiter = null;

  function inputCame() {
    if (!inputWaiter) return;
    const wake = inputWaiter;
    inputWaiter = null;
    wake();
  }

  // A hidden page runs no passes of the program: its sleeps wait here
  // (page.whenShown) until the page is shown again, or is being closed.
  const shownWaiters = [];
  function shownAgain() {
    while (shownWaiters.length) shownWaiters.shift()();
  }
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) shownAgain();
  });

  const page = {
    closing: false,
    frame(address, width, height, first, end) {
      // Rows changed by pictures not yet drawn count as well.
      if (drawPending && picture.width === width && picture.height === height) {
        first = Math.min(first, picture.first);
        end = Math.max(end, picture.end);
      } else if (drawPending) {
        first = 0;
        end = height;
      }
      picture = { address, width, height, first, end };
      drawPending = true;
      if (!inFrame) askFrame();
    },
    nextFrame(wake, at) {
      if (page.closing) {
        wake();
        return;
      }
      frameWaker = wake;
      frameAt = at;
      askFrame();
    },
    takeKey() {
      return keys.length && !(pointers.length && pointers[0].order < keys[0].order) ? keys.shift() : null;
    },
    nextInput() {
      if (keys.length || page.closing) return Promise.resolve();
      return new Promise((resolve) => {
        inputWaiter = resolve;
      });
    },
    whenShown() {
      if (!document.hidden || page.closing) return null;
      return new Promise((resolve) => shownWaiters.push(resolve));
    },
  };

  // The browser keeps its own shortcuts: whatever goes with Ctrl, Alt or the
  // command key (AltGr, which Windows reports as Ctrl and Alt together,
  // types its character), Tab, the page keys, and the function keys but F2.
  function forBrowser(e) {
    if (e.metaKey) return true;
    if (e.ctrlKey !== e.altKey) return true;
    if (e.ctrlKey && [...e.key].length !== 1) return true;
    if (/^(Tab|Home|End|PageUp|PageDown)$/.test(e.key)) return true;
    return /^F\d+$/.test(e.key) && e.key !== 'F2';
  }

  document.addEventListener('keydown', (e) => {
    if (!running || e.isComposing || forBrowser(e)) return;
    // A button or the file field that has the focus keeps its keys.
    if (e.target instanceof HTMLButtonElement || e.target instanceof HTMLInputElement) return;
    if (e.key === 'Dead' || e.key === 'Process') return; // the character comes with the next key
    e.preventDefault();
    if (keys.length < MOST_KEYS_HELD) keys.push({ code: e.code, key: e.key, shift: e.shiftKey, order: order++ });
    inputCame();
  });

  // A key pressed by the page itself (touch.js: its keys and text field).
  page.typeKey = (code, key, shift) => {
    if (!running) return;
    if (keys.length < MOST_KEYS_HELD) keys.push({ code, key, shift: Boolean(shift), order: order++ });
    inputCame();
  };

  // The pointer over the canvas for the mouse driver (interrupt 33h): its
  // pixel of the 320 x 200 picture, its buttons and whether it is a finger,
  // taken by the backend beside the keys.  Every change of the buttons is
  // kept, in order (a tap may be pressed and released before the backend
  // looks); the moves between them, and no key, count as the last.
  function pointerEvent(e) {
    if (!running) return;
    const rect = canvas.getBoundingClientRect();
    if (rect.width <= 0 || rect.height <= 0) return;
    const x = Math.floor(((e.clientX - rect.left) * 320) / rect.width);
    const y = Math.floor(((e.clientY - rect.top) * 200) / rect.height);
    // Left, right, middle as the driver numbers them (bit 0, 1, 2).
    const b = e.buttons;
    const buttons = (b & 1) | ((b & 2) ? 2 : 0) | ((b & 4) ? 4 : 0);
    const p = { x: Math.max(0, Math.min(319, x)), y: Math.max(0, Math.min(199, y)), buttons, touch: e.pointerType === 'touch', order: order++ };
    const last = pointers.length ? pointers[pointers.length - 1] : null;
    if (last && last.buttons === buttons && last.order === p.order - 1) pointers[pointers.length - 1] = p;
    else if (pointers.length < MOST_KEYS_HELD) pointers.push(p);
    if (e.type === 'pointerdown' && e.pointerType !== 'touch') canvas.focus(); // a finger leaves it to touch.js
    inputCame();
  }
  for (const type of ['pointermove', 'pointerdown', 'pointerup', 'pointercancel']) canvas.addEventListener(type, pointerEvent);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  page.takePointer = () =>
    pointers.length && !(keys.length && keys[0].order < pointers[0].order) ? pointers.shift() : null;
  page.showCursor = (shown) => {
    canvas.style.cursor = shown ? '' : 'none';
  };

  // ---- Team.cfg in the start folder; teams.js keeps it in the storage

  function readCfg() {
    try {
      return Module.FS.readFile(CFG_PATH);
    } catch (e) {
      return null;
    }
  }

  function writeCfg(bytes) {
    Module.FS.writeFile(CFG_PATH, bytes);
  }

  // Which file stands at Team.cfg, and since when: a save by the program
  // puts a new one there.
  function cfgStamp() {
    try {
      const st = Module.FS.stat(CFG_PATH);
      return st.ino + ':' + st.mtime.getTime();
    } catch (e) {
      return null;
    }
  }

  function persist() {
    return teams ? teams.programWrote() : Promise.resolve();
  }

  // The program saves Team.cfg into a new file and renames it; every rename
  // and every close of a file written in the file system is looked after.
  let persistQueued = false;
  function written() {
    if (persistQueued) return;
    persistQueued = true;
    setTimeout(() => {
      persistQueued = false;
      persist();
    }, 0);
  }

  function watchWrites(FS) {
    const rename = FS.rename;
    const close = FS.close;
    FS.rename = function () {
      const result = rename.apply(this, arguments);
      written();
      return result;
    };
    FS.close = function (stream) {
      const wrote = (stream.flags & 3) !== 0; // O_WRONLY or O_RDWR
      const result = close.apply(this, arguments);
      if (wrote) written();
      return result;
    };
  }

  // ---- the runs

  function run() {
    if (running) return;
    page.closing = false;
    keys.length = 0;
    pointers.length = 0;
    ended.hidden = true;
    canvas.focus();
    running = (async () => {
      let status;
      try {
        await teams.beforeRun();
        status = await Module.ccall(PROGRAM + '_run_in_page', 'number', [], [], { async: true });
      } catch (e) {
        say('Das Programm ist abgebrochen: ' + e + ' (Seite neu laden)', true);
        return;
      } finally {
        running = null;
        keys.length = 0;
      }
      if (page.closing) return; // the page ended it, and starts it again itself
      endedText.textContent =
        status === 0 ? 'Das Programm ist beendet.' : 'Das Programm ist beendet (Fehlerstufe ' + status + ').';
      ended.hidden = false;
      restartButton.focus();
    })();
  }

  // Ends the run in progress through the program's own way out, as a closed
  // window does: unsaved changes are dropped.
  async function stop() {
    if (!running) return;
    page.closing = true;
    inputCame();
    shownAgain();
    wakeSleeper();
    await running;
  }

  async function upload(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (bytes.length !== CFG_BYTES) {
      say(
        '„' + file.name + '“ hat ' + bytes.length + ' Bytes, eine Team.cfg hat ' + CFG_BYTES +
          '. Nichts ersetzt.',
        true
      );
      canvas.focus();
      return;
    }
    loadButton.disabled = true;
    try {
      await stop();
      if (await teams.replace(bytes)) say('„' + file.name + '“ geladen.');
    } finally {
      loadButton.disabled = false;
    }
    run();
  }

  function download() {
    const bytes = readCfg();
    if (!bytes) {
      say('Noch keine Team.cfg: F2 im Editor speichert sie.', true);
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = CFG;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    canvas.focus();
  }

  loadButton.addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (file) upload(file);
  });
  saveButton.addEventListener('click', download);
  restartButton.addEventListener('click', () => {
    if (!running) run();
  });

  // Fullscreen; there Esc is asked for, so that it reaches the editor (the
  // browser then ends fullscreen when Esc is held).
  fullscreenButton.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      screenBox
        .requestFullscreen()
        .then(() => navigator.keyboard && navigator.keyboard.lock && navigator.keyboard.lock(['Escape']))
        .catch(() => {});
    }
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    fit();
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  });

  // Ends the run in progress, puts `bytes` in the storage, and starts again.
  async function replaceTeams(bytes) {
    await stop();
    const ok = await teams.replace(bytes);
    run();
    return ok;
  }

  async function start() {
    // The module (its code and data fetched early by early.js) and the
    // stored teams come at once.
    teams = PageTeams({ readCfg, writeCfg, cfgStamp, stop, run, say });
    teams.open();
    try {
      const early = window.teameditEarly || {};
      const [wasm, data] = await Promise.all([early.wasm, early.data]);
      const options = { page };
      if (data) options.getPreloadedPackage = () => data;
      if (wasm) {
        options.instantiateWasm = (imports, done) => {
          WebAssembly.instantiate(wasm, imports).then(
            (instance) => done(instance, wasm),
            (e) => say('Das Programm konnte nicht geladen werden: ' + e, true)
          );
          return {};
        };
      }
      Module = await createTeamedit(options);
    } catch (e) {
      say('Das Programm konnte nicht geladen werden: ' + e, true);
      return;
    }
    const builtin = () => {
      const at = Module._teamedit_builtin_teams();
      return Module.HEAPU8.slice(at, at + CFG_BYTES);
    };
    if (!(await teams.start(builtin)) && !readCfg()) writeCfg(builtin());
    watchWrites(Module.FS);
    loadButton.disabled = false;
    saveButton.disabled = false;
    if (!statusLine.classList.contains('error')) say('');
    if (window.PageShare) PageShare({ Module, CFG_BYTES, readCfg, replaceTeams, say });
    run();
  }

  if (window.teameditTouch) window.teameditTouch(page, canvas);
  start();
})();
