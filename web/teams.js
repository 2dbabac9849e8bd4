// The page's Team.cfg between the program's start folder and the browser's
// storage (store.js), for every tab of the page:
//
//   at each start of the program  the stored teams go into the start folder,
//                                 unless this tab holds teams that are not
//                                 stored (a save refused or failed): those stay
//   the program saves             the bytes are stored only if no other tab
//                                 has stored since this one's teams were
//                                 loaded; else the page asks: load the stored
//                                 teams, or keep this tab's (they then replace
//                                 the stored ones)
//   loading a file, a link        replaces the stored teams, and the program
//                                 starts again on them
//   no storage, a failed write    said at once; the teams stay in the start
//                                 folder, the download gives them
// "Gespeichert" is said only once the write has committed.
'use strict';

window.PageTeams = function (page) {
  // page: { readCfg(), writeCfg(bytes), cfgStamp(), stop(), run(), say(text, error) }
  const conflict = document.getElementById('conflict');
  const conflictLoad = document.getElementById('conflict-load');
  const conflictKeep = document.getElementById('conflict-keep');
  const keepNote = document.getElementById('storage-note');
  const downloadButton = document.getElementById('save');

  let store = null;
  let base = 0; // the stored generation this tab's teams began from
  let unstored = false; // the start folder holds teams the storage does not
  let seen = null; // page.cfgStamp() when Team.cfg was last looked at
  let askedToKeep = false;
  let pending = Promise.resolve(); // the writes to the storage, one after another

  function put(bytes) {
    page.writeCfg(bytes);
    seen = page.cfgStamp();
  }

  function notStored(why) {
    unstored = true;
    downloadButton.classList.add('urgent');
    page.say(
      'Team.cfg ist NICHT im Browser gespeichert (' + why + '). Die Teams bleiben in diesem Tab; ' +
        '„Team.cfg herunterladen“ sichert sie.',
      true
    );
  }

  function nowStored(generation) {
    base = generation;
    unstored = false;
    conflict.hidden = true;
    downloadButton.classList.remove('urgent');
    if (!askedToKeep) {
      askedToKeep = true;
      store.keep().then((answer) => {
        keepNote.textContent =
          answer === 'granted'
            ? 'Der Browser hält den Speicher dauerhaft: er löscht Team.cfg nicht, wenn ihm der Platz knapp wird.'
            : answer === 'denied'
              ? 'Der Browser hat keinen dauerhaften Speicher gewährt: wird ihm der Platz knapp, darf er Team.cfg ' +
                'löschen. „Team.cfg herunterladen“ sichert sie.'
              : 'Ob der Browser Team.cfg dauerhaft hält, sagt er nicht.';
      });
    }
  }

  function describe(e) {
    return (e && (e.name || e.message)) || String(e);
  }

  // The storage is opened and read while the module loads, from the top of
  // the document (early.js) or from open(); start() takes what it found.
  let opening = null;
  let justLoaded = false; // start() has just read the stored teams: the first run needs no second look
  function open() {
    if (!opening) {
      const early = window.teameditEarly && window.teameditEarly.stored;
      opening = (early || TeamStore.openAndRead()).then((r) => {
        store = r.store;
        return r.got;
      });
    }
    return opening;
  }

  async function start(builtin) {
    const got = await open();
    if (!got) {
      notStored('dieser Browser gibt der Seite keinen Speicher, etwa im privaten Modus');
      return false;
    }
    store.onOtherWrite(() => {
      if (!unstored) page.say('Ein anderer Tab hat Team.cfg gespeichert: dieser lädt sie beim nächsten Start.');
    });
    try {
      if (got.error) throw got.error;
      const now = got.now;
      if (!now.bytes) {
        firstVisit(await builtin());
        return true;
      }
      put(now.bytes);
      nowStored(now.generation);
      justLoaded = true;
      return true;
    } catch (e) {
      notStored(describe(e));
      return false;
    }
  }

  // The first visit's teams go into the start folder, and the program starts
  // on them while they are stored; the program's saves wait for that.  Should
  // another tab have stored teams first, the program starts again on those.
  function firstVisit(bytes) {
    put(bytes);
    justLoaded = true;
    pending = pending.then(async () => {
      try {
        const now = await store.first(bytes);
        if (now.bytes === bytes) {
          nowStored(now.generation);
          return;
        }
        base = -1; // what is stored is newer than this tab's teams
        await page.stop();
        page.run();
      } catch (e) {
        notStored(describe(e));
      }
    });
  }

  // Before each run: the stored teams, when this tab holds none of its own.
  async function beforeRun() {
    const fresh = justLoaded;
    justLoaded = false;
    if (!store || !store.available || unstored || fresh) return;
    try {
      const now = await store.load();
      if (now.bytes && now.generation !== base) {
        put(now.bytes);
        base = now.generation;
      }
    } catch (e) {
      // What the start folder holds stands.
    }
  }

  // The program has written a file; Team.cfg is stored when the program has
  // saved it anew (its save puts a new file in the old one's place).
  function programWrote() {
    pending = pending.then(async () => {
      const stamp = page.cfgStamp();
      if (stamp === seen) return;
      seen = stamp;
      const bytes = page.readCfg();
      if (!bytes) return;
      if (!store.available) {
        notStored('kein Speicher im Browser');
        return;
      }
      try {
        const r = await store.save(bytes, base);
        if (r.stale) {
          unstored = true;
          conflict.hidden = false;
          page.say('Team.cfg ist nicht gespeichert: ein anderer Tab hat sie inzwischen gespeichert.', true);
          return;
        }
        nowStored(r.generation);
        page.say('Team.cfg im Browser gespeichert.');
      } catch (e) {
        notStored(describe(e));
      }
    });
    return pending;
  }

  // The user's choice (a file, a link, this tab's teams over another's):
  // stored over whatever is; true when it was.
  async function replace(bytes) {
    put(bytes);
    if (!store.available) {
      notStored('kein Speicher im Browser');
      return false;
    }
    try {
      const r = await store.replace(bytes);
      nowStored(r.generation);
      return true;
    } catch (e) {
      notStored(describe(e));
      return false;
    }
  }

  conflictLoad.addEventListener('click', async () => {
    await page.stop();
    unstored = false;
    conflict.hidden = true;
    base = -1; // whatever is stored now is newer
    page.say('Die gespeicherten Teams sind geladen.');
    page.run();
  });
  conflictKeep.addEventListener('click', async () => {
    const bytes = page.readCfg();
    if (bytes && (await replace(bytes))) page.say('Die Teams dieses Tabs sind gespeichert.');
  });

  return { open, start, beforeRun, programWrote, replace };
};
