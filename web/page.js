// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The page around the game: the canvas the frames are drawn on, the keys the
// game reads, the speaker, the end of the run, screenshots and new shells.
// startPage gives the page's side of the game: the machine's calls into the
// page (the object the game's module holds as `dodiruda`), and what the
// game's module is made with.
import { asked, words } from './words.js';

export function startPage() {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const ended = document.getElementById('ended');
  const message = document.getElementById('message');
  const shellInput = document.getElementById('shell');
  // A desynchronized canvas reaches the screen without a full trip through
  // the page's compositing, which halves what a game's frame costs.
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });

  // The game's module, once it is made; the page's listeners by what they hear.
  let game = null;
  const listeners = { keyUse: [], tone: [], firstFrame: [] };
  function started() {
    return game !== null && game.calledRun === true;
  }

  // ?watch=N shows the replay of table entry N in place of the game; a bare
  // ?watch the best game's (the first entry with a replay), as --watch does.
  const address = new URLSearchParams(location.search);
  const watching = address.get('watch');
  // ?result=ID the replay of result ID of the net list, fetched by result.js.
  const result = address.get('result');
  const viewing = watching !== null || result !== null;
  const withLanguage = asked === null ? '' : '&lang=' + encodeURIComponent(asked);
  const languageLink = document.getElementById('language');
  languageLink.href = '?lang=' + words.otherLanguageCode +
    (watching === null ? '' : '&watch=' + encodeURIComponent(watching)) +
    (result === null ? '' : '&result=' + encodeURIComponent(result));
  languageLink.lang = words.otherLanguageCode;
  const watchLink = document.getElementById('watch');
  watchLink.href = '?watch' + withLanguage;
  // Shown once the folder is known to hold a game to watch; its place stays.
  function showWatchLink() {
    if (started()) watchLink.style.visibility = game._dodiruda_can_watch() === 1 ? 'visible' : 'hidden';
  }
  // A watch opened from a game plays in a frame over it (below): the page in
  // the frame has no bar, and leaves by going back.
  const framed = window.frameElement !== null;
  if (framed) document.body.classList.add('framed');
  let noReplay = false;
  // What came of fetching the result: its replay, or why there is none.
  let resultFetched = false;
  let resultProblem = null;

  // The game's pixels in its fixed heap, as the canvas draws them.
  let picture = null;
  let picturePointer = 0;
  let shownFirst = false;

  // Keys the game has not read yet, as the page's key names; their number is
  // also kept in the game's memory.
  const keys = [];
  let keyCount = null;
  function countKeys() {
    if (keyCount !== null) keyCount.heap[keyCount.index] = keys.length;
  }
  let wakeUp = null;
  let wakeTimer = 0;
  // When the game's sleep ends, on the page's clock; null while it waits for a key only.
  let wakeAt = null;
  let running = true;
  // For the page's tests and benchmarks: how often the game has slept, and
  // whether it sleeps now until a key.
  let sleeps = 0;
  let sleepsUntilKey = false;

  // The keys whose default action would scroll the page, move the focus,
  // open help or leave full screen; printable characters are added to them.
  const ownKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End',
    'Backspace', 'Tab', 'Enter', 'Escape', 'F1', 'F11', 'F12', ' ']);

  // The page's clock: milliseconds the page has been seen. It stands still
  // while the page is hidden, so the game stops there and goes on from where
  // it was on return: a browser slows a hidden page's timers, and every step
  // that fell due meanwhile would otherwise run at once.
  let hiddenFor = 0;
  let hiddenSince = document.hidden ? performance.now() : null;
  function clock() {
    return (hiddenSince === null ? performance.now() : hiddenSince) - hiddenFor;
  }

  function setWakeTimer() {
    clearTimeout(wakeTimer);
    if (wakeAt !== null && hiddenSince === null) wakeTimer = setTimeout(wakeGame, Math.max(0, wakeAt - clock()));
  }

  // What the game reads its keys for: 'menus', 'steering' or 'typing'.
  let keyUse = 'menus';
  // A game left by hiding the page goes on to the menu, as Esc leaves it, so
  // that a call or a switch of apps never finds the worm in the wall on
  // return; the clock stands still once the menu waits for a key.
  let leavingGame = false;
  function leaveGame() {
    // A watched game stands still while hidden, as every step waits on the clock.
    if (keyUse !== 'steering' || !running || sleepsUntilKey || viewing) return false;
    leavingGame = true;
    keys.push('Escape');
    countKeys();
    wakeGame();
    return true;
  }

  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) leavingGame = false;
    // No tone sounds on from a hidden page, not even while a game goes on to the menu.
    if (document.hidden) speaker.pause();
    if (document.hidden && hiddenSince === null && leaveGame()) return;
    if (document.hidden === (hiddenSince !== null)) return;
    if (document.hidden) {
      hiddenSince = performance.now();
      clearTimeout(wakeTimer);
      speaker.pause();
      // A phone may end a hidden page without a word, even with the name
      // box open.
      if (started()) {
        if (keyUse === 'typing') page.takeProvisional();
        page.leaving();
      }
    } else {
      hiddenFor += performance.now() - hiddenSince;
      hiddenSince = null;
      setWakeTimer();
      speaker.carryOn();
    }
  });

  function wakeGame() {
    if (wakeUp === null) return;
    const resume = wakeUp;
    wakeUp = null;
    wakeAt = null;
    sleepsUntilKey = false;
    clearTimeout(wakeTimer);
    try {
      resume();
    } catch (error) {
      // The game's end unwinds its stack with this; the page goes on.
      if (!(error && error.name === 'ExitStatus')) throw error;
    }
  }

  // The window's sharper scaling, when the player asks for it: the canvas
  // enlarged by whole pixels to the largest multiple the screen's device
  // pixels hold, which the browser then scales smoothly the rest of the way,
  // so every pixel of the game is as wide as the next (the plain canvas,
  // scaled by 2.46, makes them 2 or 3 device pixels wide). It costs a copy of
  // each changed rectangle.
  const sharp = {
    on: false,
    canvas: null,
    context: null,
    across: 1,
    down: 1,
    set(on) {
      this.on = on;
      try {
        localStorage.setItem('dodiruda sharp', on ? '1' : '0');
      } catch (error) {
        // Kept for this page only.
      }
      sharpButton.setAttribute('aria-pressed', on ? 'true' : 'false');
      if (!on) {
        if (this.canvas !== null) this.canvas.remove();
        this.canvas = null;
        return;
      }
      this.canvas = document.createElement('canvas');
      this.canvas.id = 'sharp-screen';
      this.canvas.setAttribute('aria-hidden', 'true');
      stage.insertBefore(this.canvas, ended);
      this.fit();
    },
    // The multiples for the screen's size now, and the whole picture again.
    fit() {
      if (!this.on) return;
      const box = canvas.getBoundingClientRect();
      const scale = window.devicePixelRatio || 1;
      this.across = Math.max(1, Math.floor(box.width * scale / canvas.width));
      this.down = Math.max(1, Math.floor(box.height * scale / canvas.height));
      this.canvas.width = canvas.width * this.across;
      this.canvas.height = canvas.height * this.down;
      this.canvas.style.width = box.width + 'px';
      this.canvas.style.height = box.height + 'px';
      this.context = this.canvas.getContext('2d', { alpha: false, desynchronized: true });
      this.context.imageSmoothingEnabled = false;
      this.copy(0, 0, canvas.width, canvas.height);
    },
    copy(x, y, w, h) {
      if (this.canvas.width !== canvas.width * this.across || this.canvas.height !== canvas.height * this.down) {
        this.fit();
        return;
      }
      this.context.drawImage(canvas, x, y, w, h, x * this.across, y * this.down, w * this.across, h * this.down);
    },
  };
  const sharpButton = document.getElementById('sharp');
  window.addEventListener('resize', () => sharp.fit());

  function say(text) {
    message.textContent = text;
  }

  function focusScreen() {
    canvas.focus({ preventScroll: true });
  }

  // Browsers let a page make sound only after the player has done something,
  // so the speaker starts with the first key. It is suspended while silent.
  const speaker = {
    context: null,
    oscillator: null,
    hz: 0,
    quietTimer: 0,
    start() {
      if (this.context !== null || typeof AudioContext === 'undefined') return;
      this.context = new AudioContext();
      this.gain = this.context.createGain();
      this.gain.gain.value = 0.1;
      this.gain.connect(this.context.destination);
      this.play(this.hz);
    },
    play(hz) {
      this.hz = hz;
      if (this.context === null) return;
      clearTimeout(this.quietTimer);
      // Above half the sample rate a tone cannot be played, and no one could hear it.
      if (hz > 0 && hz * 2 < this.context.sampleRate) {
        if (this.oscillator === null) {
          this.oscillator = this.context.createOscillator();
          this.oscillator.type = 'square';
          this.oscillator.connect(this.gain);
          this.oscillator.frequency.value = hz;
          this.oscillator.start();
        } else {
          this.oscillator.frequency.setValueAtTime(hz, this.context.currentTime);
        }
        if (this.context.state === 'suspended') this.context.resume();
        return;
      }
      if (this.oscillator !== null) {
        this.oscillator.stop();
        this.oscillator.disconnect();
        this.oscillator = null;
      }
      // A second of silence lets the audio thread rest until the next tone.
      this.quietTimer = setTimeout(() => {
        if (this.oscillator === null && this.context.state === 'running') this.context.suspend();
      }, 1000);
    },
    // A tone would sound on while the game stands still in a hidden page.
    pause() {
      if (this.context !== null && this.context.state === 'running') this.context.suspend();
    },
    carryOn() {
      if (this.oscillator !== null && this.context.state === 'suspended') this.context.resume();
    },
  };

  function pad(number) {
    return String(number).padStart(2, '0');
  }

  // The screen as shown, named by the local time as the window names its
  // screenshots.
  function snapshot() {
    const now = new Date();
    const name = 'dodiruda-' + now.getFullYear() + '-' + pad(now.getMonth() + 1) + '-' + pad(now.getDate()) + '-' +
      pad(now.getHours()) + pad(now.getMinutes()) + pad(now.getSeconds()) + '.png';
    canvas.toBlob((blob) => {
      if (blob === null) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // The game's keys come from the screen, or from the page when nothing else
  // has the focus. A focused control of the page keeps its own keys (Tab,
  // Enter and Space act there) but Esc, which takes the focus back to the
  // screen and is not the game's. The phone's typing field passes its own on.
  function atScreen(target) {
    return target === canvas || target === stage || target === document.body || target === document.documentElement;
  }
  // A click gives the screen its focus again, so that the game's keys go on;
  // a control used from the keyboard keeps it.
  function afterUse(event) {
    if (event.detail > 0) focusScreen();
  }

  let printScreenDown = false;
  window.addEventListener('keydown', (event) => {
    if (event.target.id === 'typing') return;
    if (!atScreen(event.target)) {
      if (event.key === 'Escape' && !event.repeat) {
        event.preventDefault();
        focusScreen();
      }
      return;
    }
    if (event.key === 'PrintScreen') {
      event.preventDefault();
      if (!event.repeat) snapshot();
      printScreenDown = true;
      return;
    }
    if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    // The browser's own shortcuts stay the browser's.
    if (event.ctrlKey || event.metaKey || (event.altKey && !event.getModifierState('AltGraph'))) return;
    // Tab is the name box's, as the game stores it like any other key;
    // elsewhere Tab, and Shift+Tab always, move between the screen and the
    // page's controls.
    if (event.key === 'Tab' && (keyUse !== 'typing' || event.shiftKey)) return;
    const character = [...event.key].length === 1;
    if (character || ownKeys.has(event.key)) event.preventDefault();
    speaker.start();
    if (!running) {
      if (event.key === 'Enter' || event.key === ' ') restart();
      return;
    }
    keys.push(event.key);
    countKeys();
    wakeGame();
    holdBack();
  });
  // Some systems give Print Screen only on its release.
  window.addEventListener('keyup', (event) => {
    if (event.key !== 'PrintScreen' || !atScreen(event.target)) return;
    event.preventDefault();
    if (!printScreenDown) snapshot();
    printScreenDown = false;
  });

  // Back is one Esc to the game once it has left the title: the page holds
  // one history entry of its own, which Back uses up. The entry is put back
  // by the player's next key (a browser passes over entries a page adds
  // unasked), and dropped as the run ends.
  let keysTaken = 0;
  let backHeld = false;
  let leavingPage = false;
  function holdBack() {
    if (backHeld || !running || keysTaken === 0 || framed) return;
    history.pushState({ dodiruda: 'back' }, '');
    backHeld = true;
  }
  window.addEventListener('popstate', (event) => {
    if (watchFrame !== null) {
      closeWatch();
      return;
    }
    if (event.state !== null && event.state.dodiruda === 'watch' && running) {
      openWatch();
      return;
    }
    if (!backHeld) return;
    backHeld = false;
    if (!running) return;
    keys.push('Escape');
    countKeys();
    wakeGame();
  });

  // Katso paras peli from a game plays the watch in a page of its own in a
  // frame over this one, under an address of its own in the history: the
  // game here stays as it was, paused, and Back closes the frame.
  let watchFrame = null;
  function openWatch() {
    watchFrame = document.createElement('iframe');
    watchFrame.id = 'watch-frame';
    watchFrame.title = words.watch;
    watchFrame.src = watchLink.href;
    watchFrame.addEventListener('load', () => watchFrame.contentWindow.focus());
    document.body.appendChild(watchFrame);
  }
  function closeWatch() {
    watchFrame.remove();
    watchFrame = null;
    focusScreen();
  }
  watchLink.addEventListener('click', (event) => {
    if (!started() || !running || viewing || framed || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    // A worm on its way is paused first, as Esc pauses it.
    if (keyUse === 'steering') {
      keys.push('Escape');
      countKeys();
      wakeGame();
    }
    history.pushState({ dodiruda: 'watch' }, '', watchLink.href);
    openWatch();
  });

  // After a watch, the game itself starts; a watch in a frame goes back to
  // the game it was opened from.
  function restart() {
    if (framed) {
      history.back();
      return;
    }
    say('');
    page.whenSaved().then(() => {
      if (!viewing) location.reload();
      else location.search = asked === null ? '' : '?lang=' + encodeURIComponent(asked);
    });
  }

  // Far above any shell: a larger file is refused by its size, unread.
  const largestShell = 1 << 20;

  function addShell(file) {
    if (!file) return;
    if (file.size > largestShell) {
      say(words.notAShell(file.name));
      return;
    }
    file.arrayBuffer().then((buffer) => {
      say(page.addShell(file.name, new Uint8Array(buffer)));
    }, () => say(words.unreadable(file.name)));
  }

  stage.addEventListener('click', focusScreen);
  document.getElementById('snapshot').addEventListener('click', (event) => {
    snapshot();
    afterUse(event);
  });
  document.getElementById('restart').addEventListener('click', restart);
  sharpButton.addEventListener('click', (event) => {
    sharp.set(!sharp.on);
    afterUse(event);
  });
  try {
    if (localStorage.getItem('dodiruda sharp') === '1') sharp.set(true);
  } catch (error) {
    // No storage: the plain scaling.
  }
  document.getElementById('add-shell').addEventListener('click', () => shellInput.click());
  shellInput.addEventListener('change', () => {
    addShell(shellInput.files[0]);
    shellInput.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    for (const file of event.dataTransfer.files) addShell(file);
    focusScreen();
  });
  // The window's close button keeps the table; closing the tab, reloading
  // it or leaving it does the same. The game writes its files at once, and
  // the page keeps them before it goes.
  window.addEventListener('pagehide', () => {
    leavingPage = true;
    if (!started()) return;
    // The quit enters a waiting result itself.
    page.dropProvisional();
    if (running) {
      try {
        game._dodiruda_page_closing();
      } catch (error) {
        if (!(error && error.name === 'ExitStatus')) throw error;
      }
    }
    page.leaving();
  });
  window.addEventListener('load', focusScreen);

  const page = {
    // The next key the player pressed, or null.
    takeKey() {
      const key = keys.length > 0 ? keys.shift() : null;
      if (key !== null) ++keysTaken;
      countKeys();
      return key;
    },
    // The game reads how many keys wait from its own memory, at index.
    shareKeyCount(heap, index) {
      keyCount = { heap: heap, index: index };
      countKeys();
    },
    // Resumes the game after ms milliseconds (never when ms < 0) or at the
    // next key, whichever comes first; forKey: the game waits for a key.
    sleep(ms, forKey, resume) {
      wakeUp = resume;
      ++sleeps;
      sleepsUntilKey = forKey;
      wakeAt = ms >= 0 ? clock() + ms : null;
      if (leavingGame && forKey) {
        leavingGame = false;
        if (document.hidden) hiddenSince = performance.now();
      }
      setWakeTimer();
    },
    // The page's clock, in milliseconds.
    now: clock,
    // Draws the rectangle x, y, w, h of a width x height picture of RGBA
    // pixels; a picture of another size resizes the canvas first.
    show(heap, pointer, width, height, x, y, w, h) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      // The game draws from the same pixels every frame; a view of them
      // is made only when they move.
      if (picture === null || picturePointer !== pointer || picture.width !== width || picture.height !== height) {
        picture = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4), width, height);
        picturePointer = pointer;
      }
      context.putImageData(picture, 0, 0, x, y, w, h);
      if (sharp.on) sharp.copy(x, y, w, h);
      if (!shownFirst) {
        shownFirst = true;
        page.folderChanged();
        performance.mark('dodiruda first frame');
        for (const listener of listeners.firstFrame.splice(0)) listener();
      }
    },
    tone(hz) {
      speaker.play(hz);
      for (const listener of listeners.tone) listener(hz);
    },
    // Hears what the page tells: 'keyUse' (what the keys are for), 'tone'
    // (the speaker's pitch), 'firstFrame' (once, as the first frame shows).
    listen(what, listener) {
      listeners[what].push(listener);
    },
    ended(status) {
      running = false;
      wakeUp = null;
      this.keyUse('menus');
      speaker.play(0);
      document.getElementById('ended-text').textContent =
        resultProblem !== null ? resultProblem :
          noReplay ? (result !== null ? words.resultNoReplay(result.slice(0, 20)) :
            watching === '' ? words.nothingToWatch : words.noReplay(watching)) :
            status === 0 ? words.ended : words.endedBadly(status);
      ended.hidden = false;
      document.getElementById('restart').focus();
      // A page being left keeps its history as it is: going back now would
      // turn the browser from where the player is going.
      if (backHeld && !leavingPage) {
        backHeld = false;
        history.back();
      }
    },
    // The entry asked for by ?watch, or the result by ?result, has no
    // replay: the end says so.
    noReplay() {
      noReplay = true;
    },
    // The folder has changed: a table entry may have a replay now, or none.
    // Asked once the game has done writing, as it sleeps next.
    folderChanged() {
      setTimeout(showWatchLink, 0);
    },
    // Whether the page shows a replay (?watch or ?result), not the game.
    viewing() {
      return viewing;
    },
    // The result ?result asks for, or null.
    resultAsked() {
      return result;
    },
    resultFetched() {
      resultFetched = true;
    },
    // The result's replay could not be fetched: text says why.
    resultMissing(text) {
      resultProblem = text;
    },
    // For the game: 0 no result asked, 1 its replay fetched, 2 none.
    resultState() {
      return result === null ? 0 : resultFetched ? 1 : 2;
    },
    say: say,
    words: words,
    largestShell: largestShell,
    isRunning() {
      return running;
    },
    // A key of the page's own controls (touch.js): a name as the replay
    // runner spells it, or one character.
    press(name) {
      speaker.start();
      if (!running) {
        if (name === 'Enter') restart();
        return;
      }
      // A phone has no Space: while watching, OK (and a tap) pauses.
      keys.push(viewing && name === 'Enter' ? ' ' : name);
      countKeys();
      wakeGame();
      holdBack();
    },
    keyUse(use) {
      // The name box has closed, and its result is being entered.
      if (keyUse === 'typing' && use !== 'typing') this.dropProvisional();
      keyUse = use;
      // A game hidden as it ends opens the name box in the hidden page.
      if (use === 'typing' && document.hidden) this.takeProvisional();
      for (const listener of listeners.keyUse) listener(use);
    },
    activity() {
      return {
        sleeps: sleeps, waitingForKey: sleepsUntilKey, queuedKeys: keys.length, running: running,
        speaker: speaker.context === null ? null : speaker.context.state, tone: speaker.hz, keyUse: keyUse,
      };
    },
  };

  return {
    page: page,
    // What the game's module is made with; attach gives the page the module.
    gameOptions: {
      canvas: canvas,
      arguments: (asked === null ? [] : ['--lang', asked]).concat(watching === null ? [] : ['--watch', watching]),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      dodiruda: page,
    },
    attach(module) {
      game = module;
    },
  };
}
