// The page in a real browser: Debian's chromium, headless, driven through
// the DevTools protocol by puppeteer-core.  Run by tests/web/run.sh, which
// serves the page and makes the native editor's files for the same keys:
//
//   REFS/builtin.cfg  edited.cfg  upload.cfg  short.cfg  umlauts.cfg
//   REFS/<state>-00.png .. -15.png   the native screenshots of a state in the
//                                    16 phases of its colour cycle
//
// The canvas is compared pixel for pixel with the screenshots (their palette
// is the DAC's through the same 6-to-8-bit rule); it must equal one of a
// state's 16 phases, since the colour cycle moves on every frame.  Stored
// Team.cfg files are read from the page's IndexedDB.  Each step waits for its
// effect, at most WEB_TEST_TIMEOUT seconds (30).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const options = {};
for (const a of process.argv.slice(2)) {
  const m = /^--([^=]+)=(.*)$/.exec(a);
  if (!m) throw new Error('unknown argument ' + a);
  options[m[1]] = m[2];
}
for (const need of ['url', 'refs', 'chromium']) {
  if (!options[need]) throw new Error('--' + need + '=... is needed');
}
const TIMEOUT_MS = Number(process.env.WEB_TEST_TIMEOUT || 30) * 1000;
const POLL_MS = 50;
const refs = (name) => path.join(options.refs, name);

// ---- indexed PNGs as the native --screenshot writes them, to RGBA

function readIndexedPng(file) {
  const data = fs.readFileSync(file);
  let pos = 8;
  let width = 0;
  let height = 0;
  let plte = null;
  const idat = [];
  while (pos < data.length) {
    const n = data.readUInt32BE(pos);
    const kind = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + n);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error(file + ': not an 8-bit indexed PNG');
    } else if (kind === 'PLTE') {
      plte = body;
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + n;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const rgba = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(width);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (width + 1)];
    const line = Buffer.from(raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1)));
    for (let x = 0; x < width; x++) {
      const a = x ? line[x - 1] : 0;
      const b = prev[x];
      const c = x ? prev[x - 1] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + add) & 255;
      const o = (y * width + x) * 4;
      plte.copy(rgba, o, line[x] * 3, line[x] * 3 + 3);
      rgba[o + 3] = 255;
    }
    prev = line;
  }
  return { width, height, rgba };
}

// A state's phases: -00.png and as many after it as there are (a still picture has one).
function phases(state) {
  const frames = [];
  for (let i = 0; i < 16; i++) {
    const file = refs(state + '-' + String(i).padStart(2, '0') + '.png');
    if (i > 0 && !fs.existsSync(file)) break;
    frames.push(readIndexedPng(file));
  }
  return frames;
}

// ---- the page

async function canvasPicture(page) {
  const p = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, data: btoa(s) };
  });
  return { width: p.width, height: p.height, rgba: Buffer.from(p.data, 'base64') };
}

// Team.cfg as the page keeps it in IndexedDB; null when nothing is stored.
async function storedCfg(page) {
  const bytes = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const open = indexedDB.open('teamedit');
        open.onerror = () => resolve(null);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('files')) {
            db.close();
            resolve(null);
            return;
          }
          const get = db.transaction('files').objectStore('files').get('Team.cfg');
          get.onsuccess = () => {
            db.close();
            resolve(get.result ? Array.from(get.result) : null);
          };
          get.onerror = () => {
            db.close();
            resolve(null);
          };
        };
      })
  );
  return bytes && Buffer.from(bytes);
}

// Polls `probe` until it gives { ok: true }; on time-out fails with its last `why`.
async function waitFor(what, probe) {
  const end = Date.now() + TIMEOUT_MS;
  let last = { ok: false, why: 'never looked' };
  while (Date.now() < end) {
    last = await probe();
    if (last.ok) return last;
    await new Promise((r) => setTimeout(r, POLL_MS));
  }
  throw new Error(what + ': not within ' + TIMEOUT_MS / 1000 + ' s (' + last.why + ')');
}

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) n++;
  }
  return n;
}

function waitForPicture(page, state) {
  const frames = phases(state);
  return waitFor('the canvas showing "' + state + '"', async () => {
    const c = await canvasPicture(page);
    if (c.width !== frames[0].width || c.height !== frames[0].height) {
      return { ok: false, why: 'canvas ' + c.width + ' x ' + c.height };
    }
    let fewest = Infinity;
    for (const f of frames) {
      const n = differing(c.rgba, f.rgba);
      if (n === 0) return { ok: true };
      fewest = Math.min(fewest, n);
    }
    return { ok: false, why: fewest + ' pixels differ from the nearest of its ' + frames.length + ' phases' };
  });
}

function waitForStored(page, file) {
  const want = fs.readFileSync(refs(file));
  return waitFor('Team.cfg in the browser\'s storage equal to ' + file, async () => {
    const got = await storedCfg(page);
    if (!got) return { ok: false, why: 'nothing stored' };
    if (!got.equals(want)) return { ok: false, why: got.length + ' bytes stored, not those of ' + file };
    return { ok: true };
  });
}

function waitForStatus(page, pattern) {
  return waitFor('the status line matching ' + pattern, async () => {
    const text = await page.$eval('#status', (e) => e.textContent);
    return { ok: pattern.test(text), why: 'it says "' + text + '"' };
  });
}

// ---- the steps

// Runs [name, step] pairs in order, one line each, until one fails (the
// steps build on each other); errors the page reported fail the step.
async function runSteps(steps, errors, results) {
  for (const [name, run] of steps) {
    try {
      await run();
      if (errors.length) throw new Error('errors on the page: ' + errors.join('; '));
      results.push(true);
      console.log('ok    ' + name);
    } catch (e) {
      results.push(false);
      console.log('FAIL  ' + name + '\n      ' + e.message);
      break;
    }
  }
  const notRun = steps.length - results.length;
  if (notRun) console.log(notRun + ' later steps not run');
}

// Headless chromium with a profile of its own; close() ends it and removes
// the profile.
async function launchChromium(extraArgs) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'teamedit-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: options.chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--no-first-run', ...extraArgs],
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

async function main() {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'teamedit-downloads-'));
  const chromium = await launchChromium(['--window-size=800,600']);
  const browser = chromium.browser;
  const errors = [];
  const results = [];
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    page.setDefaultTimeout(TIMEOUT_MS);

    const steps = [
      ['a first visit shows the built-in teams and stores them', async () => {
        await page.goto(options.url);
        await waitForPicture(page, 'first');
        await waitForStored(page, 'builtin.cfg');
      }],
      ['Enter, Right, F2 save what the native editor saves, and show what it shows', async () => {
        await page.keyboard.press('Enter');
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('F2');
        await waitForStored(page, 'edited.cfg');
        await waitForPicture(page, 'edited');
      }],
      ['the saved teams come back after a reload', async () => {
        await page.reload();
        await waitForPicture(page, 'reload');
        await waitForStored(page, 'edited.cfg');
      }],
      ['the download button gives the saved Team.cfg', async () => {
        const cdp = await page.createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
        await page.click('#save');
        const want = fs.readFileSync(refs('edited.cfg'));
        await waitFor('Team.cfg downloaded', async () => {
          const file = path.join(downloads, 'Team.cfg');
          if (!fs.existsSync(file)) return { ok: false, why: 'no file yet: ' + fs.readdirSync(downloads).join(' ') };
          const got = fs.readFileSync(file);
          return { ok: got.equals(want), why: got.length + ' bytes, not those saved' };
        });
      }],
      ['a file of the wrong size is refused and replaces nothing', async () => {
        const input = await page.$('#file');
        await input.uploadFile(refs('short.cfg'));
        await waitForStatus(page, /short\.cfg.*100 Bytes.*736/);
        await waitForPicture(page, 'reload');
        await waitForStored(page, 'edited.cfg');
      }],
      ['a loaded Team.cfg is stored and its first team\'s name drawn', async () => {
        const input = await page.$('#file');
        await input.uploadFile(refs('upload.cfg'));
        await waitForPicture(page, 'upload');
        await waitForStored(page, 'upload.cfg');
      }],
      ['Esc ends the program, the page says so, and it starts again', async () => {
        await page.keyboard.press('Escape');
        await waitFor('the page saying the program has ended', async () => {
          const shown = await page.$eval('#ended', (e) => !e.hidden && e.textContent);
          return { ok: Boolean(shown) && /beendet/.test(shown), why: 'not shown' };
        });
        await page.click('#restart');
        await waitForPicture(page, 'upload');
      }],
      ['a German keyboard types umlauts into a name, and F2 saves them as the native editor does', async () => {
        await page.keyboard.press('Enter');
        await page.keyboard.press('ArrowUp'); // from the first rating to the name: the name editor
        // What a German keyboard sends: the character as the key, the place as the code.
        const cdp = await page.createCDPSession();
        const german = [
          { key: 'Ö', code: 'Semicolon', shift: true, vk: 192 },
          { key: 'ß', code: 'Minus', shift: false, vk: 219 },
          { key: 'ü', code: 'BracketLeft', shift: false, vk: 186 },
        ];
        for (const k of german) {
          const event = { key: k.key, code: k.code, windowsVirtualKeyCode: k.vk, modifiers: k.shift ? 8 : 0 };
          await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: k.key, ...event });
          await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
        }
        await page.keyboard.press('Enter');
        await page.keyboard.press('F2');
        await waitForStored(page, 'umlauts.cfg');
      }],
    ];
    await runSteps(steps, errors, results);
  } finally {
    await chromium.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
  const passed = results.filter(Boolean).length;
  const failed = results.length - passed;
  console.log('web: ' + passed + ' passed, ' + failed + ' failed');
  return failed === 0 && passed > 0;
}

// The steps above run when this file is run; other tests of the page
// (phone_test.js, app_test.js) take its helpers.
module.exports = {
  options, refs, TIMEOUT_MS, launchChromium, runSteps, phases, canvasPicture, storedCfg, waitFor, waitForPicture, waitForStored, waitForStatus,
};

if (require.main === module) {
  main().then(
    (ok) => process.exit(ok ? 0 : 1),
    (e) => {
      console.error(e);
      process.exit(1);
    }
  );
}
