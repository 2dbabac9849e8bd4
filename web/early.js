// Begun at the top of the document, while the page's scripts load: the
// module's code fetched and compiled, its data fetched, the stored teams
// read.  page.js and teams.js take what came (null: the module fetches
// its files itself).
'use strict';

window.teameditEarly = {
  wasm: WebAssembly.compileStreaming(fetch('teamedit.wasm'))
    .catch(() => fetch('teamedit.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)))
    .catch(() => null),
  data: fetch('teamedit.data').then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null),
  stored: TeamStore.openAndRead(),
};
