// The page on a phone: Chromium emulating a touch screen of 360 x 740 CSS
// pixels at a device pixel ratio of 3.  Run by tests/web/run.sh after
// browser_test.js, with the same arguments and its helpers; the native
// editor's files it compares with:
//
//   REFS/phone.cfg             what the native editor saves for the same edits
//                              by keys and clicks
//   REFS/phone-flag-NN.png     the native screen after the keys that select
//                              Deutschland's skills (no mouse, so no arrow)
//
// PHONE_SHOT=FILE.png in the environment keeps the page's screenshot there.
'use strict';

const fs = require('fs');
const { options, refs, launchChromium, runSteps, waitFor, waitForPicture, waitForStored, TIMEOUT_MS } = require('./browser_test.js');

const PHONE = { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The middle of pixel (x, y) of the 320 x 200 picture, in the page's CSS pixels.
async function onPicture(page, x, y) {
  const r = await page.$eval('#canvas', (c) => {
    const b = c.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + ((x + 0.5) * r.width) / 320, y: r.top + ((y + 0.5) * r.height) / 200 };
}
async function tapPicture(page, x, y) {
  const p = await onPicture(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

function rects(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const b = e.getBoundingClientRect();
      return { left: b.left, top: b.top, right: b.right, bottom: b.bottom, width: b.width, height: b.height };
    };
    return {
      canvas: box(document.getElementById('canvas')),
      keys: [...document.querySelectorAll('#touchkeys > *')].map(box),
      scrollWidth: document.documentElement.scrollWidth,
      viewWidth: document.documentElement.clientWidth,
      fontSize: parseFloat(getComputedStyle(document.getElementById('help')).fontSize),
      rowShown: getComputedStyle(document.getElementById('touchkeys')).display !== 'none',
    };
  });
}

// The colours of a PNG's pixels, decoded by the browser.
function pngColours(page, png, points) {
  return page.evaluate(
    async (b64, at) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return { width: img.width, colours: at.map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data.subarray(0, 3))) };
    },
    png.toString('base64'),
    points
  );
}

async function main() {
  const chromium = await launchChromium([]);
  const browser = chromium.browser;
  const errors = [];
  const results = [];
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    page.setDefaultTimeout(TIMEOUT_MS);
    await page.setViewport(PHONE);

    const steps = [
      ['the page on a phone: the picture across the width, the keys below it, nothing sideways', async () => {
        await page.goto(options.url);
        await waitForPicture(page, 'first');
        const coarse = await page.evaluate(() => matchMedia('(pointer: coarse)').matches);
        if (!coarse) throw new Error('the emulated phone has no coarse pointer');
        const r = await rects(page);
        const c = r.canvas;
        if (c.left !== 0 || c.width !== 360 || Math.abs(c.height - 270) > 0.5) {
          throw new Error('the picture lies at ' + JSON.stringify(c) + ', not across the 360 pixels at 4:3');
        }
        if (!r.rowShown || r.keys.length !== 7) throw new Error('the row of keys is not shown');
        for (const k of r.keys) {
          if (k.top < c.bottom || k.bottom > PHONE.height || k.left < 0 || k.right > PHONE.width || k.height < 40) {
            throw new Error('a key lies at ' + JSON.stringify(k) + ', not below the picture within the screen');
          }
        }
        if (r.scrollWidth > r.viewWidth) throw new Error('the page is ' + r.scrollWidth + ' pixels wide');
        if (r.fontSize < 12) throw new Error('the help text is ' + r.fontSize + ' px');
        // The screenshot: the picture's background reaches both edges (no
        // black bars), and the keys' row below it is not the picture.
        const png = Buffer.from(await page.screenshot({ type: 'png' }));
        if (process.env.PHONE_SHOT) {
          // For the README: the page down to its last line, at half the device's pixels.
          const bottom = await page.$eval('#help', (e) => e.getBoundingClientRect().bottom);
          const height = Math.min(PHONE.height, Math.ceil(bottom) + 12);
          const clip = { x: 0, y: 0, width: PHONE.width, height, scale: 0.5 };
          fs.writeFileSync(process.env.PHONE_SHOT, await page.screenshot({ type: 'png', clip }));
        }
        const middle = Math.round((c.height / 2) * 3);
        const shot = await pngColours(page, png, [[0, middle], [1079, middle]]);
        if (shot.width !== 1080) throw new Error('the screenshot is ' + shot.width + ' pixels wide');
        for (const [red, green, blue] of shot.colours) {
          if (red + green + blue < 30) throw new Error('the screenshot is black at an edge of the picture');
        }
      }],
      ['the row\'s keys, taps on a flag and a rating block, a name through the text field, a tap on Speichern', async () => {
        // → Enter →: Portugal's speed raised by the row's keys.
        await page.tap('#touchkeys [aria-label="Rechts"]');
        await page.tap('#touchkeys [aria-label="Enter"]');
        await page.tap('#touchkeys [aria-label="Rechts"]');
        // Deutschland's flag opens its skills; the finger draws no arrow.
        await tapPicture(page, 237, 49);
        await waitForPicture(page, 'phone-flag');
        // The sixth block of speed, then the name field: the name editor,
        // and with it the text field and the device's keyboard.
        await tapPicture(page, 213, 100);
        await tapPicture(page, 150, 178);
        await waitFor('the text field focused for the name editor', async () => {
          const id = await page.evaluate(() => document.activeElement && document.activeElement.id);
          return { ok: id === 'typing', why: 'the focus is on "' + id + '"' };
        });
        // As a phone's keyboard delivers text: inserted, not key presses.
        const cdp = await page.createCDPSession();
        await cdp.send('Input.insertText', { text: 'Müßig' });
        // A tap in the name puts the cursor at its start, and the text field keeps the keyboard.
        await tapPicture(page, 37, 178);
        const kept = await page.evaluate(() => document.activeElement && document.activeElement.id);
        if (kept !== 'typing') throw new Error('a tap on the picture took the focus from the text field to "' + kept + '"');
        await cdp.send('Input.insertText', { text: 'X' });
        // A word the keyboard composes, shown as it grows, then committed.
        await cdp.send('Input.imeSetComposition', { text: 'Ta', selectionStart: 2, selectionEnd: 2 });
        await cdp.send('Input.imeSetComposition', { text: 'Tg', selectionStart: 2, selectionEnd: 2 });
        await cdp.send('Input.imeSetComposition', { text: 'Tag', selectionStart: 3, selectionEnd: 3 });
        await cdp.send('Input.insertText', { text: 'Tag' });
        await tapPicture(page, 80, 20);
        await waitForStored(page, 'phone.cfg');
        await waitFor('the keyboard gone with the name editor', async () => {
          const id = await page.evaluate(() => document.activeElement && document.activeElement.id);
          return { ok: id !== 'typing', why: 'the text field still has the focus' };
        });
      }],
      ['on a desktop the row of keys is not shown', async () => {
        const desk = await browser.newPage();
        await desk.setViewport({ width: 800, height: 600 });
        await desk.goto(options.url);
        await waitForPicture(desk, 'phone-saved');
        const r = await rects(desk);
        if (r.rowShown) throw new Error('the row of keys is shown without a touch screen');
        await desk.close();
      }],
    ];
    await runSteps(steps, errors, results);
  } finally {
    await chromium.close();
  }
  const passed = results.filter(Boolean).length;
  const failed = results.length - passed;
  console.log('phone: ' + passed + ' passed, ' + failed + ' failed');
  return failed === 0 && passed > 0;
}

main().then(
  (ok) => process.exit(ok ? 0 : 1),
  (e) => {
    console.error(e);
    process.exit(1);
  }
);
