// The page on a touch screen.  A finger on the canvas is the mouse already
// (page.js hands it to the driver; the backend draws no arrow for it).  This
// adds, below the picture:
//
//   a row of keys   Esc, the arrows and Enter, which nothing on the screen
//                   stands for; shown where the pointer is coarse (touch.css)
//   a text field    for the device's own keyboard: what its input method
//                   delivers (beforeinput and input events: text inserted,
//                   deleted backwards, Enter) becomes key presses, the
//                   characters as the page's keydown gives them (in code
//                   page 437; what the name font cannot show the editor
//                   types as a blank, as for any key).  The field is focused,
//                   and the keyboard comes up, when the program waits for a
//                   key (the name editor) after a touch, and left when it
//                   stops waiting; tapping the field brings it up by hand.
//
// And it tells touch.css whether the picture, across the width of a
// portrait screen, is a whole number of device pixels per pixel (sharp).
//
// page.js calls window.teameditTouch(page, canvas) once, before the first
// run: page.typeKey(code, key, shift) presses a key; page.keyWait is set here.
'use strict';

window.teameditTouch = function (page, canvas) {
  const screenBox = document.getElementById('screen');
  const coarse = window.matchMedia('(pointer: coarse)');
  let touched = false; // the last pointer down on the canvas was a finger
  canvas.addEventListener('pointerdown', (e) => {
    touched = e.pointerType === 'touch';
    // A finger on the picture leaves the focus on the text field, and the
    // device's keyboard up, until the program stops waiting for a key.
    if (touched && document.activeElement === field) e.preventDefault();
  });

  // ---- the row of keys and the text field

  const row = document.createElement('div');
  row.id = 'touchkeys';
  const KEYS = [
    ['Esc', 'Escape', 'Esc'],
    ['←', 'ArrowLeft', 'Links'],
    ['↑', 'ArrowUp', 'Hoch'],
    ['↓', 'ArrowDown', 'Runter'],
    ['→', 'ArrowRight', 'Rechts'],
    ['Enter', 'Enter', 'Enter'],
  ];
  for (const [label, key, name] of KEYS) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.setAttribute('aria-label', name);
    // The focus stays where it is, so the device's keyboard stays up.
    b.addEventListener('pointerdown', (e) => e.preventDefault());
    b.addEventListener('click', () => page.typeKey(key, key, false));
    row.appendChild(b);
  }
  const field = document.createElement('input');
  field.id = 'typing';
  field.type = 'text';
  field.placeholder = 'Tastatur';
  field.setAttribute('aria-label', 'Tastatur: tippt in den Editor');
  field.autocomplete = 'off';
  field.spellcheck = false;
  field.setAttribute('autocapitalize', 'off');
  field.setAttribute('autocorrect', 'off');
  row.appendChild(field);
  screenBox.after(row);

  // ---- what the input method delivers, as key presses

  function type(text) {
    for (const ch of text) page.typeKey('', ch, false);
  }
  function press(key) {
    page.typeKey(key, key, false);
  }

  // Plain insertions and deletions are taken as they come and the field
  // stays empty.  A composition (a word the keyboard is still guessing)
  // cannot be held back: its text stands in the field, and each change of
  // it is typed as its difference to what was typed before, Backspaces
  // first; when it ends the field is emptied.
  let typed = '';
  field.addEventListener('beforeinput', (e) => {
    if (!e.cancelable) return; // it changes the field: below
    switch (e.inputType) {
      case 'insertText':
        if (e.data) type(e.data);
        break;
      case 'deleteContentBackward':
        press('Backspace');
        break;
      case 'deleteContentForward':
        press('Delete');
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        press('Enter');
        break;
      default:
        return; // a composition, a paste, a correction: below, once the field has changed
    }
    e.preventDefault();
  });
  field.addEventListener('input', () => {
    const now = [...field.value];
    const before = [...typed];
    let same = 0;
    while (same < now.length && same < before.length && now[same] === before[same]) same++;
    for (let i = same; i < before.length; i++) press('Backspace');
    type(now.slice(same).join(''));
    typed = field.value;
  });
  field.addEventListener('compositionend', () => {
    // The input event of the last change comes before this one.
    setTimeout(() => {
      field.value = '';
      typed = '';
    }, 0);
  });
  // Keys that type no character, from a keyboard that sends them as such.
  field.addEventListener('keydown', (e) => {
    if (e.isComposing || e.ctrlKey || e.altKey || e.metaKey) return;
    if (!/^(Enter|Escape|Backspace|Delete|Arrow(Left|Right|Up|Down)|F2)$/.test(e.key)) return;
    e.preventDefault();
    page.typeKey(e.code, e.key, e.shiftKey);
  });

  // The program waits for a key (the name editor): the keyboard comes up
  // for a finger; when it stops waiting, it goes.
  page.keyWait = (waiting) => {
    if (waiting && (touched || coarse.matches)) {
      field.value = '';
      typed = '';
      field.focus({ preventScroll: true });
    } else if (!waiting && document.activeElement === field) {
      field.blur();
    }
  };

  // ---- sharp or smooth across the width

  function sharpness() {
    const dpr = window.devicePixelRatio || 1;
    const width = Math.round(screenBox.getBoundingClientRect().width * dpr);
    canvas.classList.toggle('whole', width > 0 && width % 320 === 0);
  }
  new ResizeObserver(sharpness).observe(screenBox);
  sharpness();
};
