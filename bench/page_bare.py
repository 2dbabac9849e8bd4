#!/usr/bin/env python3
"""The page's first canvas frame with no debugging client attached.

bench/page_bench.js drives chromium through its debugging protocol, which
costs a page with a large script and a module more than it costs the blank
page.  Here chromium runs on its own: each served page carries the same
first-frame mark as page_bench.js (put in at the top of its head) and
reports the time to this server.  Each run starts a browser with a fresh
profile on a page of another site (localhost, the pages being on
127.0.0.1), which waits a second and goes to the page: the first visit;
the page then goes on, once the first visit's work has settled, to a page
of its own site outside its own folder, which comes straight back to it:
the return visit.  The blank canvas page
is measured the same way, in turns, and each ratio taken within its run.

  bench/page_bare.py --site=build-web/site --ref=bench/page --chromium=/usr/bin/chromium [--runs=5]
  BARE=1 bench/page.sh    builds the page first, then runs this
"""
import argparse
import http.server
import os
import queue
import shutil
import statistics
import subprocess
import tempfile
import threading
import urllib.parse

# The page reports its first canvas frame to this server, seen by the
# benchmarks' mark (bench/page/first_frame.js), and a first visit then goes
# on to the return.
REPORT = """<script>
window.__onFirstFrame = function (t) {
  var back = location.hash === '#back';
  fetch('/report?visit=' + (back ? 'back' : 'first') + '&ms=' + t);
  if (!back) setTimeout(function () {
    location.href = '/hop.html?' + encodeURIComponent(location.href.split('#')[0] + '#back');
  }, 1500);
};
</script>
"""
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'page', 'first_frame.js'), encoding='utf-8') as f:
    MARK = REPORT + '<script>\n' + f.read() + '</script>\n'
# The other site's pages: after a second (the browser started), or at once.
GO = '<!doctype html><script>setTimeout(function () { location.replace(decodeURIComponent(location.search.slice(1))); }, %d)</script>'


def marked(src, dst):
    with open(src, encoding='utf-8') as f:
        text = f.read()
    if '<head>\n' not in text:
        raise SystemExit(src + ' has no <head> line to put the mark after')
    with open(dst, 'w', encoding='utf-8') as f:
        f.write(text.replace('<head>\n', '<head>\n' + MARK, 1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--site', required=True)
    ap.add_argument('--ref', required=True)
    ap.add_argument('--chromium', required=True)
    ap.add_argument('--runs', type=int, default=5)
    a = ap.parse_args()

    work = tempfile.mkdtemp(prefix='page-bare-')
    try:
        shutil.copytree(a.site, os.path.join(work, 'site'))
        marked(os.path.join(a.site, 'index.html'), os.path.join(work, 'site', 'index.html'))
        os.mkdir(os.path.join(work, 'ref'))
        marked(os.path.join(a.ref, 'blank.html'), os.path.join(work, 'ref', 'blank.html'))
        for name, delay in (('go.html', 1000), ('hop.html', 0)):
            with open(os.path.join(work, name), 'w') as f:
                f.write(GO % delay)

        reports = queue.Queue()

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kw):
                super().__init__(*args, directory=work, **kw)

            def do_GET(self):
                url = urllib.parse.urlparse(self.path)
                if url.path == '/report':
                    q = urllib.parse.parse_qs(url.query)
                    reports.put((q['visit'][0], float(q['ms'][0])))
                    self.send_response(204)
                    self.end_headers()
                    return
                super().do_GET()

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        port = server.server_address[1]

        def visits(path):
            profile = tempfile.mkdtemp(prefix='page-bare-profile-', dir=work)
            target = 'http://127.0.0.1:%d/%s' % (port, path)
            go = 'http://localhost:%d/go.html?%s' % (port, urllib.parse.quote(target, safe=''))
            browser = subprocess.Popen(
                [a.chromium, '--headless', '--no-sandbox', '--no-first-run', '--user-data-dir=' + profile,
                 '--window-size=1280,960', go],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            got = {}
            try:
                while len(got) < 2:
                    visit, ms = reports.get(timeout=30)
                    got[visit] = ms
            finally:
                browser.terminate()
                browser.wait()
                shutil.rmtree(profile, ignore_errors=True)
            return got

        rows = {'first': [], 'back': []}
        for _ in range(a.runs):
            blank = visits('ref/blank.html')
            ours = visits('site/')
            for w in rows:
                rows[w].append((ours[w], blank[w]))
        server.shutdown()

        model = 'unknown processor'
        for line in subprocess.run(['lscpu'], capture_output=True, text=True).stdout.splitlines():
            if line.startswith('Model name:'):
                model = line.split(':', 1)[1].strip()
        version = subprocess.run([a.chromium, '--version'], capture_output=True, text=True).stdout.strip()
        load = ' '.join('%.1f' % x for x in os.getloadavg())
        print('%s, %s headless, load %s; no debugging client; %d runs: medians, and the range of the runs\' own ratios'
              % (model, version, load, a.runs))
        print()
        print('| what | ours | reference | ratio | target | holds |')
        print('|---|---:|---|---|---|---|')
        for w, what in (('first', 'first visit'), ('back', 'return visit')):
            ratios = [o / r for o, r in rows[w]]
            print('| page, navigation to first canvas frame, %s, no debugging client | %.1f ms | blank canvas page: %.1f ms'
                  ' | %.2f × (%.2f–%.2f) | ≤ 2 × | %s |' % (
                      what, statistics.median(o for o, _ in rows[w]), statistics.median(r for _, r in rows[w]),
                      statistics.median(ratios), min(ratios), max(ratios), 'yes' if max(ratios) <= 2 else 'NO'))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
