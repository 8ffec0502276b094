// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The page on a phone: the pad of keys, swipes and taps on the screen, the
// phone's own keyboard for the name box, full screen, the screen kept on
// while a game runs, a buzz with the eat beep, and the site kept for
// playing offline. game is the page's side of the game (page.js).
import { words } from './words.js';

export function startTouch(game) {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('bar');
  const pad = document.getElementById('pad');
  // A held key repeats as a held key of a keyboard does: after half a
  // second, then 30 times a second, until it is let go.
  const repeatDelay = 500;
  const repeatEvery = 1000 / 30;
  let held = null;
  function letGo() {
    if (held === null) return;
    clearTimeout(held.timer);
    held.button.classList.remove('down');
    held = null;
  }
  pad.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button[data-key]');
    if (button === null) return;
    // The focus stays on the screen, whose keys the game reads.
    event.preventDefault();
    letGo();
    button.setPointerCapture(event.pointerId);
    button.classList.add('down');
    const name = button.dataset.key;
    held = { button: button, pointer: event.pointerId, timer: 0 };
    const repeat = () => {
      game.press(name);
      held.timer = setTimeout(repeat, repeatEvery);
    };
    game.press(name);
    held.timer = setTimeout(repeat, repeatDelay);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    pad.addEventListener(type, (event) => {
      if (held !== null && held.pointer === event.pointerId) letGo();
    });
  }
  // A pad key reached by a keyboard or a screen reader, without a pointer.
  pad.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (button !== null && event.detail === 0) game.press(button.dataset.key);
  });
  pad.addEventListener('contextmenu', (event) => event.preventDefault());

  // The name box takes the phone's own keyboard, through a text field that
  // passes each character on and keeps nothing.
  const field = document.createElement('input');
  field.id = 'typing';
  field.type = 'text';
  field.autocomplete = 'off';
  field.autocapitalize = 'off';
  field.spellcheck = false;
  field.enterKeyHint = 'done';
  // Focused by a tap in the name box only, never by Tab.
  field.tabIndex = -1;
  field.setAttribute('aria-label', words.typing);
  // Something before the cursor, so that Backspace has something to take.
  const keep = ' ';
  field.value = keep;
  stage.appendChild(field);

  function typeText(text) {
    for (const character of text) game.press(character);
  }
  field.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'insertCompositionText') return;
    event.preventDefault();
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText') {
      typeText(event.data || '');
    } else if (event.inputType === 'deleteContentBackward') {
      game.press('Backspace');
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      game.press('Enter');
    }
  });
  // A keyboard that composes its words gives them whole at the end.
  field.addEventListener('compositionend', (event) => {
    typeText(event.data || '');
    field.value = keep;
  });
  field.addEventListener('keydown', (event) => {
    // Shift+Tab leaves the field, as it leaves the screen.
    if (event.key === 'Enter' || event.key === 'Backspace' || event.key === 'Escape' ||
        (event.key === 'Tab' && !event.shiftKey)) {
      event.preventDefault();
      game.press(event.key);
    }
  });
  function openKeyboard() {
    field.value = keep;
    field.focus({ preventScroll: true });
    field.setSelectionRange(keep.length, keep.length);
  }

  // Swipes and taps on the screen. A swipe gives its arrow as soon as it is
  // long enough, once however far it goes on; a finger that then turns
  // gives the new arrow too. A touch that never moved so far is a tap.
  let keyUse = 'menus';
  const swipeLength = 24;
  const edge = 24;
  let touch = null;
  stage.addEventListener('touchstart', (event) => {
    if (event.target.closest('button, input, label, a')) return;
    event.preventDefault();
    if (event.touches.length !== 1) {
      touch = null;
      return;
    }
    const point = event.touches[0];
    // A swipe from the screen's edge is the system's (its Back), not an arrow.
    if (point.clientX < edge || point.clientX > window.innerWidth - edge) {
      touch = null;
      return;
    }
    touch = { id: point.identifier, x: point.clientX, y: point.clientY, swiped: null };
  }, { passive: false });
  stage.addEventListener('touchmove', (event) => {
    if (touch === null) return;
    event.preventDefault();
    const point = [...event.changedTouches].find((each) => each.identifier === touch.id);
    if (!point || keyUse === 'typing') return;
    const dx = point.clientX - touch.x;
    const dy = point.clientY - touch.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeLength) return;
    const arrow = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'Right' : 'Left') : (dy > 0 ? 'Down' : 'Up');
    if (arrow !== touch.swiped) game.press(arrow);
    touch.x = point.clientX;
    touch.y = point.clientY;
    touch.swiped = arrow;
  }, { passive: false });
  stage.addEventListener('touchend', (event) => {
    if (touch === null) return;
    event.preventDefault();
    const tapped = touch.swiped === null;
    touch = null;
    if (!tapped) return;
    if (keyUse === 'typing') {
      openKeyboard();
    } else {
      game.press('Enter');
    }
  }, { passive: false });
  stage.addEventListener('touchcancel', () => {
    touch = null;
  });

  // The screen stays on while a game runs, where the browser can keep it
  // so. The browser lets go of the lock when the page is hidden; it is
  // asked for again on return.
  let wakeLock = null;
  function keepScreenOn() {
    if (wakeLock !== null || document.hidden || !navigator.wakeLock) return;
    const asked = navigator.wakeLock.request('screen').then((lock) => {
      lock.addEventListener('release', () => {
        if (wakeLock === asked) wakeLock = null;
      });
      return lock;
    }, () => {
      if (wakeLock === asked) wakeLock = null;
      return null;
    });
    wakeLock = asked;
  }
  function letScreenSleep() {
    if (wakeLock === null) return;
    const asked = wakeLock;
    wakeLock = null;
    asked.then((lock) => {
      if (lock !== null && !lock.released) lock.release();
    });
  }
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden && keyUse === 'steering') keepScreenOn();
  });

  game.listen('keyUse', (use) => {
    const was = keyUse;
    keyUse = use;
    document.body.dataset.keyUse = keyUse;
    if (keyUse === 'steering') keepScreenOn();
    else letScreenSleep();
    if (was === 'typing' && keyUse !== 'typing' && document.activeElement === field) {
      canvas.focus({ preventScroll: true });
    }
  });

  // The eat beep buzzes too: the game plays a tone only for it, and only
  // with the sound effects on.
  game.listen('tone', (hz) => {
    if (hz > 0 && navigator.vibrate && (!navigator.userActivation || navigator.userActivation.hasBeenActive)) {
      navigator.vibrate(60);
    }
  });

  // The bar: the pad on any screen, and full screen with the pad in it.
  function barButton(id, action) {
    const button = document.getElementById(id);
    button.addEventListener('click', (event) => {
      action();
      // A click gives the screen its focus again; a control used from the keyboard keeps it.
      if (event.detail > 0) canvas.focus({ preventScroll: true });
    });
    return button;
  }
  const touchScreen = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  const keysButton = barButton('keys', () => showPad(!document.body.classList.contains('with-pad')));
  function showPad(shown) {
    document.body.classList.toggle('with-pad', shown);
    keysButton.setAttribute('aria-pressed', String(shown));
  }
  showPad(touchScreen);
  // Muut shows or hides the tools on a touch screen's one-row bar.
  const more = document.getElementById('more');
  more.addEventListener('click', () => {
    const open = document.body.classList.toggle('tools-open');
    more.setAttribute('aria-expanded', String(open));
  });
  const fullScreen = barButton('full-screen', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  });
  fullScreen.hidden = !document.documentElement.requestFullscreen;

  // The site is kept for playing offline once the title has shown, so that
  // its caching never slows the start. A new build is taken on the next
  // visit; the page says so meanwhile.
  // The notice lies over the bar, so nothing moves; Later takes it away.
  function newVersionReady() {
    const notice = document.createElement('div');
    notice.id = 'new-version';
    notice.setAttribute('role', 'status');
    notice.textContent = words.newVersion;
    const reload = document.createElement('button');
    reload.type = 'button';
    reload.textContent = words.reload;
    reload.addEventListener('click', () => game.whenSaved().then(() => location.reload()));
    const later = document.createElement('button');
    later.type = 'button';
    later.textContent = words.later;
    later.addEventListener('click', () => notice.remove());
    notice.append(reload, later);
    bar.appendChild(notice);
  }
  function keepSite() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const controlled = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.register('sw.js').then((registration) => {
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'activated' && controlled) newVersionReady();
        });
      });
    }, (error) => console.warn('The site is not kept for offline play: ' + error));
  }
  game.listen('firstFrame', () => setTimeout(keepSite, 0));
}
