// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// ?result=ID: the replay of a result of the net list, fetched from the
// server that serves the page before the game's main runs, into the game's
// memory beside its folder (never into it). game is the game's module, page
// the page's side of it (page.js).
import * as limits from './limits.js';
import { Failure, exchangeWith, parsed } from './net.js';
import { words } from './words.js';

// Where the game reads the fetched replay (the game names it too).
const replayPath = '/result.rpl';

export function fetchResult(game, page) {
  const id = page.resultAsked();
  if (id === null) return;
  const server = location.origin;
  const noReplay = () => new Failure(words.resultNoReplay(id));
  async function fetched() {
    // An id is a number: anything else names no result, and is not sent.
    if (!/^[0-9]{1,19}$/.test(id)) throw noReplay();
    try {
      const row = parsed(await exchangeWith(server, '/api/results/' + id, {}, limits.maxAnswerBytes));
      if (row === null || typeof row.replay !== 'string') throw noReplay();
      return await exchangeWith(server, '/results/' + id + '/replay.rpl', {}, limits.maxReplayFileBytes);
    } catch (error) {
      if (error instanceof Failure && error.status === 404) throw noReplay();
      throw error;
    }
  }
  game.addRunDependency('net result');
  fetched().then((bytes) => {
    game.FS.writeFile(replayPath, bytes);
    page.resultFetched();
  }, (error) => page.resultMissing(error instanceof Failure ? error.message : words.unreachable(server)))
    .finally(() => game.removeRunDependency('net result'));
}
