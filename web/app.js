// The page as an app: its service worker (sw.js) keeps a copy of every file
// of this build for visits without a network.  A new build, once its
// worker has fetched all of its files, waits until no tab of the old one is
// open, or until the user asks for it here: the page then loads afresh,
// wholly from the new build.
'use strict';

(function () {
  if (!('serviceWorker' in navigator)) return;
  const updateButton = document.getElementById('update');

  function offer(worker) {
    updateButton.hidden = false;
    updateButton.onclick = () => worker.postMessage('take over');
  }

  let reloading = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    // Only a worker the user let take over replaces one that served this page.
    if (!reloading && !updateButton.hidden) {
      reloading = true;
      location.reload();
    }
  });

  // Offline, the registration's check for a new build fails: the workers
  // are watched through the registration that is ready in any case.  The
  // worker's first installation fetches every file once more: it waits
  // until the page has loaded, so as not to hold up its start.
  const register = () =>
    navigator.serviceWorker.register('sw.js').catch(() => {
      // No offline copy (a page opened from file:, a browser that refuses).
    });
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
  navigator.serviceWorker.ready.then((registration) => {
    if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
      });
    });
  });
})();
