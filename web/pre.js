// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Runs inside the game's script, beside its file system. The game folder is
// kept in the browser's IndexedDB: loaded before the game starts, written
// back after every file the game writes, so the table, the best worm, the
// shell in use and the colour schemes outlive the tab.
Module.preRun = [].concat(Module.preRun || [], function () {
  const folder = '/dodiruda';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('game folder');
  FS.syncfs(true, function (error) {
    if (error) Module.dodiruda.say(Module.dodiruda.words.notKept(error));
    removeRunDependency('game folder');
  });

  // One write-back at a time; writes that come meanwhile are taken by one more.
  let saving = false;
  let again = false;
  let waiting = [];
  function saveFolder() {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) Module.dodiruda.say(Module.dodiruda.words.notSaved(error));
      if (again) {
        again = false;
        saveFolder();
        return;
      }
      const done = waiting;
      waiting = [];
      done.forEach((resolve) => resolve());
    });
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

  Module.dodiruda.saveFolder = saveFolder;
  // Resolves once every file written so far is in IndexedDB.
  Module.dodiruda.whenSaved = function () {
    return saving ? new Promise((resolve) => waiting.push(resolve)) : Promise.resolve();
  };
  // Adds a shell picture the player dropped or chose; says what came of it.
  Module.dodiruda.addShell = function (given, bytes) {
    // A PCX file starts with its maker's byte 10; a 320 x 200 picture of
    // 256 colours is far below a megabyte even unpacked.
    if (bytes.length < 128 + 769 || bytes[0] !== 10 || bytes.length > 1 << 20) {
      return Module.dodiruda.words.notAShell(given);
    }
    const name = shellName(given);
    if (name === null) return Module.dodiruda.words.noName(given);
    FS.writeFile(folder + '/' + name, bytes);
    saveFolder();
    return Module.dodiruda.words.shellAdded(name);
  };
});
