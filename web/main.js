// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The page: its words in the chosen language, the page's side of the game,
// the game's module made with it, and what the page adds around them.
// The page's tests take `page` and `game` from here by importing this module.
import makeGame from './dodiruda.js';
import { keepFolder } from './folder.js';
import { startNet } from './net.js';
import { startPage } from './page.js';
import { fetchResult } from './result.js';
import { startTouch } from './touch.js';
import { applyWords } from './words.js';

applyWords(document);
const started = startPage();
export const page = started.page;
startTouch(page);

const options = started.gameOptions;
// The module is the options object itself, filled in as it is made: the
// folder is loaded into its file system before its main runs.
options.preRun = [() => {
  started.attach(options);
  keepFolder(options, page);
  fetchResult(options, page);
}];
export const game = await makeGame(options);

// The game's own SHA-256 of bytes, in hex.
function sha256(bytes) {
  const input = game._malloc(Math.max(1, bytes.length));
  const output = game._malloc(65);
  try {
    game.HEAPU8.set(bytes, input);
    game._dodiruda_sha256(input, bytes.length, output);
    return new TextDecoder().decode(game.HEAPU8.subarray(output, output + 64));
  } finally {
    game._free(input);
    game._free(output);
  }
}
startNet(page, sha256);
