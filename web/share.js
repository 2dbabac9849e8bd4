// A team set shared by a link: the page's address with the 736 bytes of
// Team.cfg in its fragment, "#teams=" and base64url without padding (982
// characters).  The fragment stays in the browser: it is never part of a
// request, so no server sees the teams.
//
//   Teilen        the last saved Team.cfg as such a link: shown, copied to the
//                 clipboard, and handed to the system's share sheet where the
//                 browser has one
//   a link        the linked teams as `teamcfg show` prints them; Übernehmen
//                 stores them over the stored ones, Verwerfen leaves all as it
//                 was.  A fragment that is not base64url or not 736 bytes is
//                 refused with a message and changes nothing.
'use strict';

window.PageShare = function (page) {
  // page: { Module, CFG_BYTES, readCfg(), replaceTeams(bytes), say(text, error) }
  const PREFIX = '#teams=';
  const CFG_BYTES = page.CFG_BYTES;

  const shareButton = document.getElementById('share');
  const shareBox = document.getElementById('share-box');
  const shareLink = document.getElementById('share-link');
  const preview = document.getElementById('preview');
  const previewTable = document.getElementById('preview-table');
  const acceptButton = document.getElementById('preview-accept');
  const discardButton = document.getElementById('preview-discard');
  const canvas = document.getElementById('canvas');

  let linked = null; // the bytes of the link being asked about

  function encode(bytes) {
    let s = '';
    for (const b of bytes) s += String.fromCharCode(b);
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The bytes, or a message why there are none.  Only the canonical form
  // counts: the unused bits of the last character must be zero.
  function decode(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return { error: 'kein gültiges base64url' };
    let raw;
    try {
      raw = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    } catch (e) {
      return { error: 'kein gültiges base64url' };
    }
    const bytes = Uint8Array.from(raw, (c) => c.charCodeAt(0));
    if (encode(bytes) !== text) return { error: 'kein gültiges base64url' };
    if (bytes.length !== CFG_BYTES) return { error: bytes.length + ' Bytes, eine Team.cfg hat ' + CFG_BYTES };
    return { bytes };
  }

  function linkTo(bytes) {
    const url = new URL(location.href);
    url.hash = PREFIX.slice(1) + encode(bytes);
    return url.href;
  }

  function dropFragment() {
    history.replaceState(null, '', location.pathname + location.search);
  }

  function close() {
    linked = null;
    preview.hidden = true;
    dropFragment();
    canvas.focus();
  }

  function lookAtFragment() {
    if (!location.hash.startsWith(PREFIX)) return;
    const got = decode(location.hash.slice(PREFIX.length));
    if (got.error) {
      close();
      page.say('Der Link ist beschädigt (' + got.error + '): nichts ersetzt.', true);
      return;
    }
    linked = got.bytes;
    previewTable.textContent = page.Module.ccall(
      'teamedit_show_teams', 'string', ['array', 'number'], [linked, linked.length]);
    preview.hidden = false;
    acceptButton.focus();
  }

  shareButton.addEventListener('click', async () => {
    const bytes = page.readCfg();
    if (!bytes) {
      page.say('Noch keine Team.cfg: F2 im Editor speichert sie.', true);
      return;
    }
    const url = linkTo(bytes);
    shareLink.value = url;
    shareBox.hidden = false;
    shareLink.select();
    let copied = false;
    try {
      await navigator.clipboard.writeText(url);
      copied = true;
    } catch (e) {
      // the field shows it for copying by hand
    }
    page.say(copied ? 'Der Link mit den gespeicherten Teams ist kopiert.' : 'Der Link steht unten: Strg+C kopiert ihn.');
    if (navigator.share) {
      navigator.share({ title: 'Teamedit: Mannschaften', url }).catch(() => {});
    }
  });
  document.getElementById('share-close').addEventListener('click', () => {
    shareBox.hidden = true;
    canvas.focus();
  });

  acceptButton.addEventListener('click', async () => {
    const bytes = linked;
    if (!bytes) return;
    close();
    if (await page.replaceTeams(bytes)) page.say('Die Teams des Links sind übernommen.');
  });
  discardButton.addEventListener('click', () => {
    close();
    page.say('Die Teams des Links sind verworfen; nichts ersetzt.');
  });

  window.addEventListener('hashchange', lookAtFragment);
  lookAtFragment();
};
