// The page as an app, in Debian's chromium driven by puppeteer-core: a team
// set shared by a link, two tabs on one store, a storage that fails, the
// page offline and installable, and the tour on its page.  Run by
// tests/web/run.sh after browser_test.js, with its references besides:
//
//   REFS/edited.show       what `teamcfg show edited.cfg` prints
//   REFS/twice.cfg         edited.cfg after Enter, Right, F2 once more
//   REFS/tour-welcome-00.png  the native tour's welcome box
//   REFS/tour-menu-*.png, tour-back-*.png   its menu, first and after the
//                          editor has run as its child (16 phases each)
//   --served=LINK          the folder the server serves, a link to the build
//   --next=DIR             the next build: bundle.js and sw.js changed
//   --shot=FILE.png        where to put a screenshot of a link's preview (if given)
//
// Every group of steps runs in a browser context of its own (storage of its
// own), so that none depends on another's.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {
  options, refs, launchChromium, waitFor, waitForPicture, waitForStored, waitForStatus,
} = require('./browser_test.js');

const CFG_LINK = /#teams=([A-Za-z0-9_-]{982})$/;

async function shown(page, selector) {
  return page.$eval(selector, (e) => !e.hidden);
}

function waitShown(page, selector) {
  return waitFor(selector + ' shown', async () => ({ ok: await shown(page, selector), why: 'hidden' }));
}

async function press(page, ...keys) {
  for (const k of keys) await page.keyboard.press(k);
}

// Enter, Right, F2 on a page that shows the built-in teams: edited.cfg.
async function editAndSave(page) {
  await press(page, 'Enter', 'ArrowRight', 'F2');
}

async function newPage(context, errors) {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  return page;
}

// Points the server's folder at `dir`, in one step.
const firstBuild = fs.realpathSync(options.served);
function serve(dir) {
  const next = options.served + '.next';
  fs.symlinkSync(dir, next);
  fs.renameSync(next, options.served);
}

// ---- the groups

const groups = [
  ['a link made in one context opens in another: preview, nothing replaced before Übernehmen, then the linked bytes', async (browser, errors) => {
    const origin = new URL(options.url).origin;
    const maker = await browser.createBrowserContext();
    await maker.overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const a = await newPage(maker, errors);
    // The system's share sheet, where the browser has one.
    await a.evaluateOnNewDocument(() => {
      navigator.share = (data) => {
        window.sharedWith = data;
        return Promise.resolve();
      };
    });
    await a.goto(options.url);
    await waitForPicture(a, 'first');
    await editAndSave(a);
    await waitForStored(a, 'edited.cfg');
    await a.click('#share');
    await waitForStatus(a, /Link.*kopiert/);
    const link = await a.$eval('#share-link', (e) => e.value);
    const m = CFG_LINK.exec(link);
    if (!m) throw new Error('not a link to the page with the teams: ' + link);
    if (Buffer.from(m[1], 'base64url').compare(fs.readFileSync(refs('edited.cfg'))) !== 0) {
      throw new Error('the link does not carry the saved Team.cfg');
    }
    const clip = await a.evaluate(() => navigator.clipboard.readText());
    if (clip !== link) throw new Error('the clipboard holds "' + clip + '"');
    const sheet = await a.evaluate(() => window.sharedWith && window.sharedWith.url);
    if (sheet !== link) throw new Error('the share sheet got ' + sheet);

    const taker = await browser.createBrowserContext();
    const b = await newPage(taker, errors);
    await b.goto(link);
    await waitShown(b, '#preview');
    const table = await b.$eval('#preview-table', (e) => e.textContent);
    if (table !== fs.readFileSync(refs('edited.show'), 'utf8')) {
      throw new Error('the preview is not what teamcfg show prints:\n' + table);
    }
    // The program runs on this context's own teams meanwhile.
    await waitForPicture(b, 'first');
    if (options.shot) {
      await b.setViewport({ width: 760, height: 980 });
      await waitForPicture(b, 'first');
      await b.screenshot({ path: options.shot });
    }
    await waitForStored(b, 'builtin.cfg');
    await b.click('#preview-accept');
    await waitForStored(b, 'edited.cfg');
    await waitForPicture(b, 'reload');
    if (await shown(b, '#preview')) throw new Error('the preview stays after Übernehmen');
    if (new URL(b.url()).hash) throw new Error('the fragment stays: ' + b.url());

    // Verwerfen, and damaged links: nothing changes.
    const builtinLink = options.url + '#teams=' + fs.readFileSync(refs('builtin.cfg')).toString('base64url');
    await b.goto(builtinLink);
    await waitShown(b, '#preview');
    await b.click('#preview-discard');
    await waitForStatus(b, /verworfen/);
    const good = m[1];
    const damaged = [
      ['a character that base64url lacks', good.slice(0, 100) + '+' + good.slice(101)],
      ['a character short', good.slice(0, -1)],
      ['735 bytes', fs.readFileSync(refs('edited.cfg')).subarray(0, 735).toString('base64url')],
      ['737 bytes', Buffer.concat([fs.readFileSync(refs('edited.cfg')), Buffer.from([0])]).toString('base64url')],
      ['unused bits set in the last character', good.slice(0, -1) + 'B'],
      ['nothing', ''],
    ];
    for (const [what, data] of damaged) {
      await b.evaluate(() => {
        document.getElementById('status').textContent = '';
      });
      await b.goto(options.url + '#teams=' + data);
      try {
        await waitForStatus(b, /Link ist beschädigt.*nichts ersetzt/);
      } catch (e) {
        throw new Error(what + ': ' + e.message);
      }
      if (await shown(b, '#preview')) throw new Error(what + ': a preview is shown');
    }
    await waitForStored(b, 'edited.cfg');
    await waitForPicture(b, 'reload');
    await maker.close();
    await taker.close();
  }],

  ['two tabs: the second one\'s stale save is refused and the stored bytes stay the first one\'s until it chooses', async (browser, errors) => {
    const context = await browser.createBrowserContext();
    const one = await newPage(context, errors);
    await one.goto(options.url);
    await waitForPicture(one, 'first');
    const two = await newPage(context, errors);
    await two.goto(options.url);
    await waitForPicture(two, 'first');

    await one.bringToFront();
    await editAndSave(one);
    await waitForStored(one, 'edited.cfg');
    await waitForStatus(two, /anderer Tab hat Team\.cfg gespeichert/);

    // The second tab still began from the built-in teams: its save of
    // England's other rating is refused.
    await two.bringToFront();
    await press(two, 'Enter', 'ArrowLeft', 'F2');
    await waitShown(two, '#conflict');
    const text = await two.$eval('#conflict', (e) => e.textContent);
    if (!/In einem anderen Tab gespeichert/.test(text)) throw new Error('the message says: ' + text);
    await waitForStored(two, 'edited.cfg');
    await two.click('#conflict-load');
    await waitForPicture(two, 'reload');
    await waitForStored(two, 'edited.cfg');

    // Now the second tab is up to date and saves; the first one's next save
    // is refused, and it keeps its teams.
    await two.focus('#canvas');
    await editAndSave(two);
    await waitForStored(two, 'twice.cfg');
    await one.bringToFront();
    await one.focus('#canvas');
    await press(one, 'F2');
    await waitShown(one, '#conflict');
    await waitForStored(one, 'twice.cfg');
    await one.click('#conflict-keep');
    await waitForStored(one, 'edited.cfg');
    if (await shown(one, '#conflict')) throw new Error('the message stays after the choice');

    // The second tab, with nothing unsaved, has the stored teams at its next start.
    await two.bringToFront();
    await two.focus('#canvas');
    await press(two, 'Escape');
    await waitShown(two, '#ended');
    await two.click('#restart');
    await waitForPicture(two, 'reload');
    await context.close();
  }],

  ['a failed write is said at once, nothing is said to be saved, and the download keeps the teams', async (browser, errors) => {
    const context = await browser.createBrowserContext();
    const page = await newPage(context, errors);
    await page.goto(options.url);
    await waitForPicture(page, 'first');
    await waitForStored(page, 'builtin.cfg');
    // A full disk, as IndexedDB reports it.
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('Kein Platz', 'QuotaExceededError');
      };
    });
    await editAndSave(page);
    await waitForStatus(page, /NICHT im Browser gespeichert \(QuotaExceededError\)/);
    await waitForStored(page, 'builtin.cfg');
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'teamedit-downloads-'));
    try {
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', {
        behavior: 'allow', downloadPath: downloads, browserContextId: context.id,
      });
      await page.click('#save');
      const want = fs.readFileSync(refs('edited.cfg'));
      await waitFor('the unstored teams downloaded', async () => {
        const file = path.join(downloads, 'Team.cfg');
        if (!fs.existsSync(file)) return { ok: false, why: 'no file yet' };
        const got = fs.readFileSync(file);
        return { ok: got.equals(want), why: got.length + ' bytes, not the edited teams' };
      });
    } finally {
      fs.rmSync(downloads, { recursive: true, force: true });
    }
    // The teams stay in the tab across a new start of the program.
    await page.focus('#canvas');
    await press(page, 'Escape');
    await waitShown(page, '#ended');
    await page.click('#restart');
    await waitForPicture(page, 'reload');
    await context.close();

    // No IndexedDB at all, as in some private modes.
    const bare = await browser.createBrowserContext();
    const p = await newPage(bare, errors);
    await p.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get: () => undefined });
    });
    await p.goto(options.url);
    await waitForStatus(p, /NICHT im Browser gespeichert/);
    await waitForPicture(p, 'first');
    await editAndSave(p);
    await waitForPicture(p, 'edited');
    await waitForStatus(p, /NICHT im Browser gespeichert/);
    await bare.close();
  }],

  ['offline after one visit: the page loads from its own copy, the editor runs and saves; it is installable; a new build takes over in one step', async (browser, errors) => {
    // Not incognito: there nothing is installable.  The profile is this run's own.
    const context = browser.defaultBrowserContext();
    const page = await newPage(context, errors);
    await page.goto(options.url);
    await waitForPicture(page, 'first');
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    await waitFor('the service worker in charge of the page', async () => ({
      ok: await page.evaluate(() => Boolean(navigator.serviceWorker.controller)),
      why: 'no controller',
    }));
    // Asked at the first save, and said on the page as the browser answered.
    const kept = await page.evaluate(() => navigator.storage.persisted());
    const note = kept ? /hält den Speicher dauerhaft/ : /keinen dauerhaften Speicher gewährt/;
    await waitFor('the page saying whether the storage stays', async () => {
      const text = await page.$eval('#storage-note', (e) => e.textContent);
      return { ok: note.test(text), why: 'it says "' + text + '"' };
    });
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) {
      throw new Error('not installable: ' + installabilityErrors.map((e) => e.errorId).join(', '));
    }
    const fromNetwork = [];
    page.on('response', (r) => {
      if (!r.fromServiceWorker()) fromNetwork.push(r.url());
    });
    // The network off for the page and for its service worker, whose own
    // fetches the page's setting does not reach.
    const worker = await browser.waitForTarget(
      (t) => t.type() === 'service_worker' && t.browserContext() === context);
    const workerCdp = await worker.createCDPSession();
    await workerCdp.send('Network.enable');
    await workerCdp.send('Network.emulateNetworkConditions', {
      offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
    });
    await page.setOfflineMode(true);
    await page.reload();
    await waitForPicture(page, 'first');
    await editAndSave(page);
    await waitForStored(page, 'edited.cfg');
    await page.setOfflineMode(false);
    await workerCdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
    });
    if (fromNetwork.length) throw new Error('offline, yet from the network: ' + fromNetwork.join(' '));

    // The next build on the server: the page goes on with the files of its
    // own build until it is told to take the next one, then has all of those.
    const build = await page.evaluate(() => caches.keys());
    // What the registration's workers go through, for the message of a failure.
    await page.evaluate(async () => {
      window.workerLog = [];
      const reg = await navigator.serviceWorker.getRegistration();
      reg.addEventListener('updatefound', () => {
        const w = reg.installing;
        window.workerLog.push('found');
        w.addEventListener('statechange', () => window.workerLog.push(w.state));
      });
    });
    serve(options.next);
    try {
      // As a browser does now and then: look for a new build (again, when
      // a look begun offline has come to nothing).
      await waitFor('the offer of the next build', async () => {
        const r = await page.evaluate(async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          if (!reg.installing && !reg.waiting) reg.update().catch((e) => window.workerLog.push('update: ' + e));
          const state = (w) => (w ? w.state : '-');
          const served = await fetch('sw.js', { cache: 'no-store' }).then((x) => x.text());
          return {
            shown: !document.getElementById('update').hidden,
            why: 'installing/waiting/active ' + [reg.installing, reg.waiting, reg.active].map(state).join(' ') +
              '; seen: ' + [...new Set(window.workerLog)].join(', ') +
              '; served: ' + (/const BUILD = '[^']*'/.exec(served) || ['?'])[0],
          };
        });
        return { ok: r.shown, why: 'not shown; ' + r.why };
      });
      const before = await page.evaluate(() => fetch('bundle.js').then((r) => r.text()));
      if (before.includes('the next build')) throw new Error('a file of the next build before the update');
      await Promise.all([page.waitForNavigation(), page.click('#update')]);
      await waitForPicture(page, 'reload');
      const after = await page.evaluate(async () => ({
        script: await fetch('bundle.js').then((r) => r.text()),
        caches: await caches.keys(),
      }));
      if (!after.script.includes('the next build')) throw new Error('the old build\'s bundle.js after the update');
      if (after.caches.join() !== 'teamedit-next') {
        throw new Error('caches ' + after.caches.join(', ') + ' after the update from ' + build.join(', '));
      }
    } finally {
      serve(firstBuild);
    }
    await page.close();
  }],

  ['the tour page: its welcome box and menu, and the editor as its child saving into the same store', async (browser, errors) => {
    const context = await browser.createBrowserContext();
    const page = await newPage(context, errors);
    await page.goto(new URL('tour.html', options.url).href);
    await waitForPicture(page, 'tour-welcome');
    await press(page, ' ');
    await waitForPicture(page, 'tour-menu');
    await press(page, 'm');
    await waitForPicture(page, 'first');
    await editAndSave(page);
    await waitForStored(page, 'edited.cfg');
    await press(page, 'Escape');
    await waitForPicture(page, 'tour-back');
    // The editor's page has the teams saved in the tour.
    const editor = await newPage(context, errors);
    await editor.goto(options.url);
    await waitForPicture(editor, 'reload');
    await context.close();
  }],
];

async function main() {
  const chromium = await launchChromium(['--window-size=800,600']);
  const browser = chromium.browser;
  let passed = 0;
  let failed = 0;
  try {
    for (const [name, run] of groups) {
      const errors = [];
      try {
        await run(browser, errors);
        if (errors.length) throw new Error('errors on the page: ' + errors.join('; '));
        passed++;
        console.log('ok    ' + name);
      } catch (e) {
        failed++;
        console.log('FAIL  ' + name + '\n      ' + e.message);
      }
    }
  } finally {
    await chromium.close();
  }
  console.log('web app: ' + passed + ' passed, ' + failed + ' failed');
  return failed === 0;
}

main().then(
  (ok) => process.exit(ok ? 0 : 1),
  (e) => {
    console.error(e);
    process.exit(1);
  }
);

