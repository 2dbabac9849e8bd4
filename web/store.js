// Team.cfg in the browser's storage, shared by every tab of the page.
//
//   IndexedDB "teamedit", store "files": key "Team.cfg" holds the 736 bytes,
//     key "generation" a number that every write raises by one; both are
//     written in one transaction.
//   Web Locks "teamedit Team.cfg": one write at a time across the tabs (the
//     transaction reads the generation and writes in one step besides).
//   BroadcastChannel "teamedit": { generation } after every write, so that
//     the other tabs learn of it.
//
// A tab remembers the generation its program started from; a save from the
// program is stored only while that is still the stored one (save()), a
// choice of the user's replaces whatever is stored (replace()).
'use strict';

window.TeamStore = (function () {
  const DB_NAME = 'teamedit';
  const DB_STORE = 'files';
  const CFG = 'Team.cfg';
  const GENERATION = 'generation';
  const LOCK = 'teamedit Team.cfg';
  const CHANNEL = 'teamedit';

  function openDb() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(DB_NAME, 1);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(DB_STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    });
  }

  function same(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function exclusive(work) {
    if (navigator.locks && navigator.locks.request) return navigator.locks.request(LOCK, work);
    return work();
  }

  // One transaction: `act(store, done, step)` reads and writes, wrapping
  // each later callback in step(); the promise gives what it passed to
  // done() once the transaction has committed, or the first error.
  function transact(db, mode, act) {
    return new Promise((resolve, reject) => {
      let t;
      let result;
      let failure = null;
      const fail = (e) => {
        failure = failure || e;
        try {
          t.abort();
        } catch (ignored) {
          // already over
        }
      };
      const step = (f) => () => {
        try {
          f();
        } catch (e) {
          fail(e);
        }
      };
      try {
        t = db.transaction(DB_STORE, mode);
        t.oncomplete = () => resolve(result);
        t.onerror = () => reject(failure || t.error || new Error('Schreibfehler'));
        t.onabort = () => reject(failure || t.error || new Error('abgebrochen'));
        act(t.objectStore(DB_STORE), (r) => {
          result = r;
        }, step);
      } catch (e) {
        if (t) fail(e);
        reject(e);
      }
    });
  }

  // Both keys in one read; then, when `decide` says so, the new bytes.
  function readThenWrite(db, decide) {
    return transact(db, 'readwrite', (s, done, step) => {
      const bytes = s.get(CFG);
      const generation = s.get(GENERATION);
      generation.onsuccess = step(() => {
        const now = { bytes: bytes.result instanceof Uint8Array ? bytes.result : null, generation: generation.result || 0 };
        const put = decide(now);
        if (!put) {
          done({ wrote: false, now });
          return;
        }
        s.put(put, CFG);
        s.put(now.generation + 1, GENERATION);
        done({ wrote: true, generation: now.generation + 1, now });
      });
    });
  }

  // The store over the database that `ready` gives (null: none could be
  // opened); `available` says whether there is one, as far as is known.
  function over(ready, available) {
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
    const listeners = [];
    if (channel) channel.onmessage = (e) => listeners.forEach((f) => f(e.data));
    let asked = false;

    function told(generation) {
      if (channel) channel.postMessage({ generation });
    }

    async function write(decide) {
      const db = await ready;
      if (!db) throw new Error('kein Speicher im Browser');
      const r = await exclusive(() => readThenWrite(db, decide));
      if (r.wrote) told(r.generation);
      return r;
    }

    return {
      available,

      // { bytes, generation }; bytes null when nothing is stored.
      async load() {
        const db = await ready;
        if (!db) return { bytes: null, generation: 0 };
        return transact(db, 'readonly', (s, done) => {
          const bytes = s.get(CFG);
          const generation = s.get(GENERATION);
          generation.onsuccess = () =>
            done({ bytes: bytes.result instanceof Uint8Array ? bytes.result : null, generation: generation.result || 0 });
        });
      },

      // The program's save of teams that began from `base`: stored when
      // nothing newer is (or what is stored is the same); else
      // { stale: true, generation } and nothing written.
      async save(bytes, base) {
        const r = await write((now) => (now.generation === base && !same(now.bytes, bytes) ? bytes : null));
        if (r.wrote) return { generation: r.generation };
        if (same(r.now.bytes, bytes)) return { generation: r.now.generation };
        return { stale: true, generation: r.now.generation };
      },

      // Whatever is stored gives way.
      async replace(bytes) {
        const r = await write(() => bytes);
        return { generation: r.generation };
      },

      // The first visit's teams, unless another tab has stored some meanwhile:
      // { bytes, generation } of what is stored afterwards.
      async first(bytes) {
        const r = await write((now) => (now.bytes ? null : bytes));
        return r.wrote ? { bytes, generation: r.generation } : r.now;
      },

      // f({ generation }) whenever another tab has written.
      onOtherWrite(f) {
        listeners.push(f);
      },

      // Asks once for storage the browser does not evict under pressure:
      // 'granted', 'denied' or 'unknown' (no such request in this browser).
      async keep() {
        if (!navigator.storage || !navigator.storage.persist) return 'unknown';
        if (asked) return (await navigator.storage.persisted()) ? 'granted' : 'denied';
        asked = true;
        try {
          if (await navigator.storage.persisted()) return 'granted';
          return (await navigator.storage.persist()) ? 'granted' : 'denied';
        } catch (e) {
          return 'unknown';
        }
      },
    };
  }

  async function open() {
    const db = await openDb();
    return over(Promise.resolve(db), Boolean(db));
  }

  // Whether the page's database may exist: false only where the browser
  // lists its databases and this one is not among them.
  async function mayExist() {
    try {
      return !indexedDB.databases || (await indexedDB.databases()).some((d) => d.name === DB_NAME);
    } catch (e) {
      return true;
    }
  }

  // open() and, where there is storage, load(): { store, got }, got null
  // without storage, else { now } or { error }.  Where the database does not
  // exist yet (a first visit), nothing is stored: that is known before the
  // database has been made, and the store's writes wait for it.
  async function openAndRead() {
    if (!(await mayExist())) return { store: over(openDb(), true), got: { now: { bytes: null, generation: 0 } } };
    const store = await open();
    if (!store.available) return { store, got: null };
    try {
      return { store, got: { now: await store.load() } };
    } catch (e) {
      return { store, got: { error: e } };
    }
  }

  return { open, openAndRead };
})();
