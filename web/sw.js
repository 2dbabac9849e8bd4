// The page's service worker: every file of one build in a cache of its own,
// fetched afresh at installation, all or none.  Requests are answered from
// that cache only (then from the network), so a page never mixes files of
// two builds; once this build takes over, the older caches go.
//
// The build fills in BUILD (a digest of all the files) and FILES.
'use strict';

const BUILD = '@BUILD@';
const FILES = [@FILES@];
const CACHE = 'teamedit-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((n) => n.startsWith('teamedit-') && n !== CACHE).map((n) => caches.delete(n)))
      )
      .then(() => self.clients.claim())
  );
});

// A tab asks for this build at once (app.js's update button).
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request))
  );
});
