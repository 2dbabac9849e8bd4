// The page in headless chromium beside its references, each ratio taken
// within one run (bench/page.sh serves the page and bench/page/):
//
//   first frame   navigation to the first frame that shows a canvas drawn
//                 into, a first visit (a fresh browser profile: nothing
//                 stored, nothing cached) and a return (the same profile
//                 again), beside bench/page/blank.html, which fills its
//                 canvas at once
//   at rest       the CPU time of the renderer and GPU processes over
//                 IDLE_S seconds, the editor waiting for a key, beside
//                 bench/page/loop70.html, which puts a changed picture into
//                 its canvas 70 times a second
//   hidden        the same for the page in a minimized window, and the
//                 frames it drew meanwhile
//
//   node page_bench.js --url=http://127.0.0.1:PORT/ --chromium=/usr/bin/chromium [--runs=5] [--idle=10] [--only=rest|start]
//
// --only=rest measures the page at rest beside its reference and nothing
// else, in a table of its own (a quicker look at that row); --only=start
// the first frame's two rows alone.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const options = { runs: '5', idle: '10', only: '' };
for (const a of process.argv.slice(2)) {
  const m = /^--([^=]+)=(.*)$/.exec(a);
  if (!m) throw new Error('unknown argument ' + a);
  options[m[1]] = m[2];
}
for (const need of ['url', 'chromium']) {
  if (!options[need]) throw new Error('--' + need + '=... is needed');
}
if (!['', 'rest', 'start'].includes(options.only)) throw new Error('--only=rest, --only=start or nothing');
const RUNS = Number(options.runs);
const ONLY_REST = options.only === 'rest';
const ONLY_START = options.only === 'start';
const IDLE_S = Number(options.idle);
const SETTLE_MS = 2000;
const TIMEOUT_MS = 30000;
const OURS = new URL('site/', options.url).href;
const BLANK = new URL('ref/blank.html', options.url).href;
const LOOP = new URL('ref/loop70.html', options.url).href;
const TICKS = Number(execFileSync('getconf', ['CLK_TCK']).toString());

// The first canvas frame's mark and the draws' count (bench/page/first_frame.js).
const MARK = fs.readFileSync(path.join(__dirname, 'page', 'first_frame.js'), 'utf8');

async function launch(profile) {
  return puppeteer.launch({
    executablePath: options.chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--no-first-run', '--window-size=1280,960'],
    defaultViewport: null,
  });
}

async function firstFrame(page, url) {
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: TIMEOUT_MS });
  await page.waitForFunction(() => window.__firstFrame !== undefined, { timeout: TIMEOUT_MS, polling: 5 });
  return page.evaluate(() => window.__firstFrame);
}

// ms to the first frame on a first visit and on a return, each in a
// browser of its own profile.
async function startUp(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'page-bench-'));
  const browser = await launch(profile);
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.evaluateOnNewDocument(MARK);
    const first = await firstFrame(page, url);
    // Whatever the first visit began (storing, the offline copy) settles.
    await new Promise((r) => setTimeout(r, 1500));
    await page.goto('about:blank');
    const back = await firstFrame(page, url);
    return { first, back };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The renderer and GPU processes below the browser's, and their CPU time
// in clock ticks.
function childProcesses(root) {
  const kids = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + d + '/stat', 'latin1');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!kids.has(ppid)) kids.set(ppid, []);
      kids.get(ppid).push(Number(d));
    } catch (e) {
      // gone meanwhile
    }
  }
  const all = [];
  const walk = (p) => (kids.get(p) || []).forEach((k) => all.push(k) && walk(k));
  walk(root);
  return all;
}

function cpuTicks(root) {
  let sum = 0;
  for (const pid of childProcesses(root)) {
    try {
      const cmd = fs.readFileSync('/proc/' + pid + '/cmdline', 'latin1');
      if (!/--type=(renderer|gpu-process)/.test(cmd)) continue;
      const stat = fs.readFileSync('/proc/' + pid + '/stat', 'latin1');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      sum += Number(f[11]) + Number(f[12]); // utime, stime
    } catch (e) {
      // gone meanwhile
    }
  }
  return sum;
}

// Per cent of one core over IDLE_S seconds for the page at url, shown or in
// a minimized window; and the canvas draws meanwhile.
async function atRest(url, hidden) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'page-bench-'));
  const browser = await launch(profile);
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.evaluateOnNewDocument(MARK);
    await firstFrame(page, url);
    if (hidden) {
      const cdp = await page.createCDPSession();
      const { windowId } = await cdp.send('Browser.getWindowForTarget');
      await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
      await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: TIMEOUT_MS });
    }
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    const root = browser.process().pid;
    const draws0 = await page.evaluate(() => window.__draws);
    const t0 = cpuTicks(root);
    const w0 = process.hrtime.bigint();
    await new Promise((r) => setTimeout(r, IDLE_S * 1000));
    const t1 = cpuTicks(root);
    const w1 = process.hrtime.bigint();
    const draws1 = await page.evaluate(() => window.__draws);
    const seconds = Number(w1 - w0) / 1e9;
    return { cpu: ((t1 - t0) / TICKS / seconds) * 100, draws: draws1 - draws0 };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const range = (xs, digits) =>
  Math.min(...xs).toFixed(digits) + '–' + Math.max(...xs).toFixed(digits);

async function main() {
  const rows = { first: [], back: [], rest: [], hidden: [] };
  for (let i = 0; i < RUNS; i++) {
    if (!ONLY_REST) {
      const blank = await startUp(BLANK);
      const ours = await startUp(OURS);
      rows.first.push({ ours: ours.first, ref: blank.first });
      rows.back.push({ ours: ours.back, ref: blank.back });
    }
    if (ONLY_START) continue;
    const loop = await atRest(LOOP, false);
    const rest = await atRest(OURS, false);
    rows.rest.push({ ours: rest.cpu, ref: loop.cpu });
    if (!ONLY_REST) {
      const hidden = await atRest(OURS, true);
      rows.hidden.push({ ours: hidden.cpu, ref: loop.cpu, draws: hidden.draws });
    }
  }
  const model = (/^Model name:\s*(.*)$/m.exec(execFileSync('lscpu').toString()) || [, os.cpus()[0].model])[1];
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'page-bench-'));
  const b = await launch(profile);
  const version = await b.version();
  await b.close();
  fs.rmSync(profile, { recursive: true, force: true });
  console.log(`${model}, ${version} headless, load ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}; ${RUNS} runs: medians, and the range of the runs' own ratios`);
  console.log();
  console.log('| what | ours | reference | ratio | target | holds |');
  console.log('|---|---:|---|---|---|---|');
  // A target holds when every run's own ratio is within it (limit null: no
  // ratio is held to it).
  const holds = (ratios, limit) => (limit === null ? '' : Math.max(...ratios) <= limit ? 'yes' : 'NO');
  const row = (what, xs, unit, digits, refName, target, limit) => {
    const ratios = xs.map((x) => x.ours / x.ref);
    console.log(
      `| ${what} | ${median(xs.map((x) => x.ours)).toFixed(digits)} ${unit} | ${refName}: ` +
        `${median(xs.map((x) => x.ref)).toFixed(digits)} ${unit} | ${median(ratios).toFixed(2)} × (${range(ratios, 2)}) | ${target} | ${holds(ratios, limit)} |`
    );
  };
  if (ONLY_REST) {
    row('page at rest, renderer + GPU process CPU', rows.rest, '% of a core', 2, '70 Hz canvas loop', '≤ 1.0 ×', 1.0);
    console.log(`| runs' ratios | ${rows.rest.map((x) => (x.ours / x.ref).toFixed(2) + ' ×').join(', ')} | | | | |`);
    return;
  }
  row('page, navigation to first canvas frame, first visit', rows.first, 'ms', 1, 'blank canvas page', '≤ 2 ×', 2);
  row('page, navigation to first canvas frame, return visit', rows.back, 'ms', 1, 'blank canvas page', '≤ 2 ×', 2);
  if (ONLY_START) return;
  row('page at rest, renderer + GPU process CPU', rows.rest, '% of a core', 2, '70 Hz canvas loop', '≤ 1.0 ×', 1.0);
  row('page hidden (minimized), renderer + GPU process CPU', rows.hidden, '% of a core', 2, '70 Hz canvas loop, shown', 'no frame work', null);
  const draws = rows.hidden.map((x) => x.draws);
  console.log(`| page hidden, canvas draws in ${IDLE_S} s | ${range(draws, 0)} | | | 0 | ${Math.max(...draws) === 0 ? 'yes' : 'NO'} |`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
