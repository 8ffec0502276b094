// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game folder lives in the page's memory (/dodiruda) and is kept in the
// browser's IndexedDB, in the records Emscripten's IDBFS has always made there, so a
// folder kept by an earlier page loads as it was. A file the game writes is
// stored on its own once the write is done, and nothing else: no tab stores
// or deletes what it did not write. The tabs of one browser store one at a
// time (a Web Lock) and tell each other what they stored (a
// BroadcastChannel), which each puts into its own folder as it comes; a score
// file another tab stored meanwhile is put into the folder and the game
// enters its own results into it before it is stored. Until it is stored, a
// write waits in localStorage, which a closed tab or a reload cannot lose,
// and the next load stores it. So does, while the page is hidden, what a
// quit would write then: a phone may end a hidden page without a word, and a
// result whose name is still being typed is then kept as quitting keeps it.
import { words } from './words.js';

// Before the game's main runs: its folder is loaded, and kept from then on.
// game is the game's module, page the page's side of it (page.js).
export function keepFolder(game, page) {
  const FS = game.FS;
  const folder = '/dodiruda';
  const scoreFile = 'data01.dat';
  const storeName = 'FILE_DATA';
  const journalPrefix = 'dodiruda journal ';
  const journalKey = journalPrefix + Date.now().toString(36) + Math.random().toString(36).slice(2);
  // Where a quit's files are written while the page goes on (the game names it too).
  const provisionalFolder = '/dodiruda-provisional';
  // A plain file, as IDBFS stored the game's files.
  const fileMode = 0o100666;
  FS.mkdir(folder);

  // The files' nodes as last loaded, stored or taken from another tab: a file
  // the game writes anew gets a node of its own, one written in place a new
  // time stamp.
  const known = new Map();
  // What the store held of each file when this tab last saw it.
  const seen = new Map();
  // What the game wrote and is not stored yet, by name.
  const unstored = new Map();
  // What a quit would write that the folder does not hold yet, by name: kept
  // in the journal while a result waits for its name in a hidden page, and
  // stored by a later load only once this page is gone.
  let provisional = new Map();
  // Whether such a result waits, and whether the game is writing a quit's
  // files beside the folder (writes that are not the folder's).
  let waitingAside = false;
  let writingAside = false;
  let database = null;
  let told = false;

  function tell(text) {
    if (told) return;
    told = true;
    page.say(text);
  }

  function path(name) {
    return folder + '/' + name;
  }

  function same(a, b) {
    if (a === null || b === null || a === undefined || b === undefined) return (a || null) === (b || null);
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  // A short name for a file's bytes, for a journal entry to tell whether the
  // store still holds what its tab had seen.
  function digest(bytes) {
    if (!bytes) return 'none';
    let a = 0x811c9dc5;
    let b = 0x01000193;
    for (let i = 0; i < bytes.length; ++i) {
      a = Math.imul(a ^ bytes[i], 0x01000193);
      b = Math.imul(b + bytes[i], 0x5bd1e995) ^ (b >>> 15);
    }
    return bytes.length + ':' + (a >>> 0).toString(16) + ':' + (b >>> 0).toString(16);
  }

  function toText(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function fromText(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // A name another tab or a journal may give: one file of the folder.
  function fileName(name) {
    return typeof name === 'string' && name.length > 0 && name.length < 256 && !/[/\0]/.test(name) &&
      name !== '.' && name !== '..';
  }

  // The node of the folder's plain file of that name, or null.
  function plainFile(name) {
    if (!fileName(name)) return null;
    try {
      const node = FS.lookupPath(path(name)).node;
      return FS.isFile(node.mode) ? node : null;
    } catch (error) {
      return null;
    }
  }

  function remember(name) {
    const node = FS.lookupPath(path(name)).node;
    known.set(name, { node: node, timestamp: node.timestamp });
  }

  function putInFolder(name, bytes) {
    FS.writeFile(path(name), bytes);
    remember(name);
  }

  function inFolder(name) {
    try {
      return FS.readFile(path(name));
    } catch (error) {
      return null;
    }
  }

  function settled(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = (event) => {
        event.preventDefault();
        reject(request.error);
      };
    });
  }

  function openStore() {
    if (database !== null) return Promise.resolve(database);
    const opening = indexedDB.open(folder, 21);
    opening.onupgradeneeded = () => {
      const files = opening.result.objectStoreNames.contains(storeName) ?
        opening.transaction.objectStore(storeName) : opening.result.createObjectStore(storeName);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    return settled(opening).then((opened) => {
      database = opened;
      // A newer page that changes the store's shape waits for none of ours.
      opened.onversionchange = () => {
        opened.close();
        database = null;
      };
      return opened;
    });
  }

  // Runs work on the store in one transaction; resolves with what work gave
  // once the transaction has committed.
  function transaction(mode, work) {
    return openStore().then((opened) => new Promise((resolve, reject) => {
      const running = opened.transaction(storeName, mode);
      let result;
      running.oncomplete = () => resolve(result);
      running.onerror = (event) => event.preventDefault();
      running.onabort = () => reject(running.error || new Error('IndexedDB transaction aborted'));
      result = work(running.objectStore(storeName));
    }));
  }

  function readStore() {
    const files = new Map();
    return transaction('readonly', (store) => {
      store.openCursor().onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor) return;
        const name = String(cursor.key).slice(folder.length + 1);
        const entry = cursor.value;
        if (String(cursor.key).startsWith(folder + '/') && fileName(name) && entry && FS.isFile(entry.mode) &&
            entry.contents instanceof Uint8Array) {
          files.set(name, entry.contents);
        }
        cursor.continue();
      };
    }).then(() => files);
  }

  function readStored(name) {
    const found = {};
    return transaction('readonly', (store) => {
      store.get(path(name)).onsuccess = (event) => {
        const entry = event.target.result;
        found.bytes = entry && entry.contents instanceof Uint8Array ? entry.contents : null;
      };
    }).then(() => found.bytes);
  }

  function writeStored(name, bytes) {
    return transaction('readwrite', (store) => {
      store.put({ timestamp: new Date(), mode: fileMode, contents: bytes }, path(name));
    });
  }

  // One tab at a time: what a tab reads of the store under the lock stays so
  // until it has written.
  function exclusively(work) {
    if (navigator.locks) return navigator.locks.request('dodiruda folder', work);
    return Promise.resolve().then(work);
  }

  // Made before the journals are stored, so that the tabs hear of what they
  // store; heard from once the folder is loaded.
  const channel = typeof BroadcastChannel === 'undefined' ? null : new BroadcastChannel('dodiruda folder');
  function post(message) {
    if (channel === null) return;
    try {
      channel.postMessage(message);
    } catch (error) {
      console.warn('dodiruda: the other tabs were not told: ' + error);
    }
  }

  // A file another tab has written. A file this tab wrote and has not stored
  // is newer than the other's: it stays, and storing it sees the other's.
  function fromOtherTab(message) {
    if (!message || !fileName(message.name) || !(message.bytes instanceof Uint8Array)) return;
    if (unstored.has(message.name)) return;
    try {
      putInFolder(message.name, message.bytes);
    } catch (error) {
      console.warn('dodiruda: ' + message.name + ' from another tab: ' + error);
      return;
    }
    // A closing tab's write is not stored yet: this tab has not seen it in the store.
    if (message.stored) seen.set(message.name, message.bytes);
    if (waitingAside) takeProvisional();
    page.folderChanged();
  }

  function removeProvisionalFolder() {
    if (!FS.analyzePath(provisionalFolder).exists) return;
    for (const name of FS.readdir(provisionalFolder)) {
      if (name !== '.' && name !== '..') FS.unlink(provisionalFolder + '/' + name);
    }
    FS.rmdir(provisionalFolder);
  }

  // What a quit would write now, written by the game into a copy of the
  // folder: the files that differ from the folder's go into the journal.
  // Taken again whenever the folder or what the store holds changes.
  function takeProvisional() {
    const taken = new Map();
    writingAside = true;
    try {
      removeProvisionalFolder();
      FS.mkdir(provisionalFolder);
      for (const name of FS.readdir(folder)) {
        const bytes = plainFile(name) === null ? null : inFolder(name);
        if (bytes !== null) FS.writeFile(provisionalFolder + '/' + name, bytes);
      }
      if (game._dodiruda_write_provisional() === 1) {
        for (const name of FS.readdir(provisionalFolder)) {
          if (!fileName(name)) continue;
          const bytes = FS.readFile(provisionalFolder + '/' + name);
          if (!same(bytes, inFolder(name))) taken.set(name, bytes);
        }
      }
    } catch (error) {
      console.warn('dodiruda: what a quit would keep was not written aside: ' + error);
    } finally {
      writingAside = false;
      try {
        removeProvisionalFolder();
      } catch (error) {
        console.warn('dodiruda: ' + provisionalFolder + ': ' + error);
      }
    }
    provisional = taken;
    writeJournal();
  }

  function writeJournal() {
    try {
      if (unstored.size === 0 && provisional.size === 0) {
        localStorage.removeItem(journalKey);
        return;
      }
      const entries = [];
      unstored.forEach((bytes, name) => {
        if (!provisional.has(name)) entries.push({ name: name, bytes: toText(bytes), base: digest(seen.get(name)) });
      });
      // A quit's files hold what the folder held when they were written, the
      // unstored writes too.
      provisional.forEach((bytes, name) => entries.push({
        name: name, bytes: toText(bytes), base: digest(seen.get(name)), provisional: true,
      }));
      localStorage.setItem(journalKey, JSON.stringify(entries));
    } catch (error) {
      console.warn('dodiruda: the journal was not written: ' + error);
    }
  }

  // The writes earlier pages left in their journals: each is stored where
  // the store still holds what that page had seen. Where another tab has
  // stored the file since, the other's stands: it was told of the write. A
  // quit's files wait while their page lives (it holds the lock named after
  // its journal): that page may yet enter the result itself.
  function storeJournals(files, living) {
    const keys = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key !== null && key.startsWith(journalPrefix) && key !== journalKey) keys.push(key);
    }
    let done = Promise.resolve();
    for (const key of keys) {
      const lives = living.has(key);
      let entries = [];
      try {
        entries = JSON.parse(localStorage.getItem(key)) || [];
      } catch (error) {
        console.warn('dodiruda: a journal that cannot be read is left out: ' + error);
      }
      for (const entry of Array.isArray(entries) ? entries : []) {
        if (!entry || !fileName(entry.name) || typeof entry.bytes !== 'string') continue;
        if (entry.provisional === true && lives) continue;
        done = done.then(() => {
          const bytes = fromText(entry.bytes);
          const stored = files.has(entry.name) ? files.get(entry.name) : null;
          if (same(stored, bytes) || digest(stored) !== entry.base) return undefined;
          return writeStored(entry.name, bytes).then(() => {
            files.set(entry.name, bytes);
            post({ name: entry.name, bytes: bytes, stored: true });
          });
        });
      }
      if (!lives) done = done.then(() => localStorage.removeItem(key));
    }
    return done;
  }

  // The journals whose pages live: each holds the lock of its journal's name
  // for as long as it lives.
  function livingJournals() {
    if (!navigator.locks) return Promise.resolve(new Set());
    navigator.locks.request(journalKey, () => new Promise(() => {})).catch(() => {});
    return navigator.locks.query().then((state) => new Set((state.held || []).map((lock) => lock.name)),
      () => new Set());
  }

  // The game waits for its folder.
  game.addRunDependency('game folder');
  exclusively(() => Promise.all([readStore(), livingJournals()])
    .then(([files, living]) => storeJournals(files, living).then(() => files)))
    .then((files) => {
      files.forEach((bytes, name) => {
        putInFolder(name, bytes);
        seen.set(name, bytes);
      });
    }, (error) => tell(words.notKept(error)))
    .finally(() => {
      if (channel !== null) channel.onmessage = (event) => fromOtherTab(event.data);
      game.removeRunDependency('game folder');
    });

  // Stores one file the game wrote, under the lock.
  function storeOne(name) {
    let bytes = unstored.get(name);
    return readStored(name).then((stored) => {
      if (same(stored, bytes)) return undefined;
      if (name === scoreFile && stored !== null && !same(stored, seen.get(name)) && page.isRunning()) {
        // Another tab stored its score file since this one saw the store:
        // the game enters this tab's results into that one.
        const own = bytes;
        putInFolder(name, stored);
        seen.set(name, stored);
        // The game's write of the merged file has told fileWritten.
        if (game._dodiruda_merge_scores() === 1) {
          bytes = unstored.get(name);
        } else {
          putInFolder(name, own);
        }
      }
      return writeStored(name, bytes);
    }).then(() => {
      seen.set(name, bytes);
      if (unstored.get(name) === bytes) unstored.delete(name);
      if (name === scoreFile && !unstored.has(name) && page.isRunning()) game._dodiruda_scores_stored();
      post({ name: name, bytes: bytes, stored: true });
    });
  }

  let storing = null;
  let again = false;
  function storeWritten() {
    if (storing !== null) {
      again = true;
      return storing;
    }
    storing = exclusively(() => {
      let done = Promise.resolve();
      for (const name of [...unstored.keys()]) done = done.then(() => storeOne(name));
      return done;
    }).then(() => {
      if (waitingAside) takeProvisional();
      else writeJournal();
      storing = null;
      if (again) {
        again = false;
        return storeWritten();
      }
      return undefined;
    }, (error) => {
      // The journal keeps what could not be stored; the next write or load tries again.
      storing = null;
      again = false;
      tell(words.notSaved(error));
    });
    return storing;
  }

  // The game has written a file: what changed is kept in the journal at once
  // and stored. A watch keeps nothing: what it writes (a shell's missing
  // colours) stays in the page's memory.
  function fileWritten() {
    if (writingAside || page.viewing()) return;
    for (const name of FS.readdir(folder)) {
      const node = plainFile(name);
      if (node === null) continue;
      const was = known.get(name);
      if (was && was.node === node && was.timestamp === node.timestamp) continue;
      const bytes = inFolder(name);
      if (bytes === null) continue;
      known.set(name, { node: node, timestamp: node.timestamp });
      unstored.set(name, bytes);
    }
    writeJournal();
    storeWritten();
    page.folderChanged();
  }

  // A name the shell catalogue takes: one to eight letters or digits, then
  // ".pcx". A name in use gets a number at its end, so no file is replaced.
  function shellName(given) {
    const stem = given.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8) ||
      'kuori';
    const taken = new Set(FS.readdir(folder).map((name) => name.toLowerCase()));
    if (!taken.has(stem.toLowerCase() + '.pcx')) return stem + '.pcx';
    for (let number = 2; number < 1000000; ++number) {
      const suffix = String(number);
      const name = stem.slice(0, 8 - suffix.length) + suffix + '.pcx';
      if (!taken.has(name.toLowerCase())) return name;
    }
    return null;
  }

  // The name of a plain file of the folder that is name in any letter case,
  // as the game finds its files; null when there is none.
  function foundInFolder(name) {
    const wanted = name.toLowerCase();
    for (const there of FS.readdir(folder)) {
      if (there.toLowerCase() === wanted && plainFile(there) !== null) return there;
    }
    return null;
  }

  page.fileWritten = fileWritten;
  page.folderName = foundInFolder;
  // A file of the folder as the game finds it, or null.
  page.folderFile = function (name) {
    const found = foundInFolder(name);
    return found === null ? null : inFolder(found);
  };
  // Files from outside, each a [name, bytes]: added and stored as the
  // game's writes are, and only when none is in the folder in any letter
  // case; else nothing is added and the name found is returned.
  page.addNewFiles = function (files) {
    for (const file of files) {
      const found = foundInFolder(file[0]);
      if (found !== null) return found;
    }
    for (const file of files) FS.writeFile(path(file[0]), file[1]);
    fileWritten();
    return null;
  };
  // The page is leaving or hidden: what is not stored yet is in the journal;
  // the other tabs get it now, and storing it begins.
  page.leaving = function () {
    writeJournal();
    unstored.forEach((bytes, name) => post({ name: name, bytes: bytes, stored: false }));
    if (unstored.size > 0) storeWritten();
  };
  // The page is hidden with a result waiting for its name: what a quit would
  // keep goes into the journal, and is kept up to date, until the result is
  // entered (dropProvisional).
  page.takeProvisional = function () {
    waitingAside = true;
    takeProvisional();
  };
  page.dropProvisional = function () {
    if (!waitingAside) return;
    waitingAside = false;
    provisional = new Map();
    writeJournal();
  };
  // Resolves once every file written so far is stored, or storing failed.
  page.whenSaved = function () {
    return storing === null ? Promise.resolve() : storing.then(() => page.whenSaved());
  };
  // Adds a shell picture the player dropped or chose; says what came of it.
  page.addShell = function (given, bytes) {
    // A PCX file starts with its maker's byte 10; a 320 x 200 picture of
    // 256 colours is far below a megabyte even unpacked.
    if (bytes.length < 128 + 769 || bytes[0] !== 10 || bytes.length > page.largestShell) {
      return words.notAShell(given);
    }
    const name = shellName(given);
    if (name === null) return words.noName(given);
    FS.writeFile(path(name), bytes);
    fileWritten();
    return words.shellAdded(name);
  };
}
