// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The net list and the shell gallery from the page, as `dodiruda --send`,
// `--shells` and `--get-shell` reach them from the game: the folder's
// data01.dat, kiru.dat and data01.rpl sent, the gallery listed and a shell
// added to the folder, never over a file of the player's. Nothing is sent
// until the player asks. What the server answers is read within the sizes
// the game's own client takes. page is the page's side of the game
// (page.js), sha256 the game's own digest of bytes.
import * as limits from './limits.js';
import { words } from './words.js';

// A failure said in one sentence.
export class Failure extends Error {
  constructor(text, status = 0) {
    super(text);
    this.status = status;
  }
}

const waitMs = 30000;

// The answer's bytes up to limit; a server that sends more is cut off
// rather than filling the player's memory.
async function bytesOf(response, limit, where) {
  const declared = Number(response.headers.get('Content-Length'));
  if (declared > limit || !response.body) throw new Failure(words.unreadableAnswer(where));
  const reader = response.body.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      reader.cancel();
      throw new Failure(words.unreadableAnswer(where));
    }
    parts.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// One request to the server at where; its body when it answers with
// success, else a Failure that keeps the answer's status (0 for none).
export async function exchangeWith(where, path, options, limit) {
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), waitMs);
  try {
    let response;
    try {
      response = await fetch(where + path,
        { ...options, signal: stop.signal, credentials: 'omit', cache: 'no-store' });
    } catch (error) {
      throw new Failure(stop.signal.aborted ? words.tooSlow(where) : words.unreachable(where));
    }
    let body;
    try {
      body = await bytesOf(response, Math.max(limit, 64 * 1024), where);
    } catch (error) {
      if (error instanceof Failure) throw error;
      throw new Failure(stop.signal.aborted ? words.tooSlow(where) : words.unreachable(where));
    }
    if (response.status < 200 || response.status > 299) {
      const answer = parsed(body);
      const why = answer !== null && typeof answer.error === 'string' ? answer.error : words.status(response.status);
      throw new Failure(words.refused(where, why), response.status);
    }
    if (body.length > limit) throw new Failure(words.unreadableAnswer(where));
    return body;
  } finally {
    clearTimeout(timer);
  }
}

// The JSON object of an answer's bytes, or null.
export function parsed(bytes) {
  try {
    const answer = JSON.parse(new TextDecoder().decode(bytes));
    return answer !== null && typeof answer === 'object' ? answer : null;
  } catch (error) {
    return null;
  }
}

export function startNet(page, sha256) {
  const box = document.getElementById('net');
  const out = document.getElementById('net-out');
  const sendButton = document.getElementById('net-send');
  const shellsButton = document.getElementById('net-shells');
  const sendShellButton = document.getElementById('net-send-shell');
  const largestSent = {
    'data01.dat': limits.maxScoreFileBytes, 'kiru.dat': limits.maxBestWormBytes, 'data01.rpl': limits.maxReplayFileBytes,
  };

  // The server that served the page at /play/ keeps the list on its own
  // origin. A page served elsewhere talks to the server the player names in
  // the box, kept in the browser, else to the one it was built for.
  const ownServer = location.pathname.startsWith('/play/');
  const serverKey = 'dodiruda server';
  const serverField = document.getElementById('net-server');
  function builtFor() {
    const named = document.querySelector('meta[name="dodiruda-net"]');
    return named === null ? '' : named.content;
  }
  function chosenServer() {
    try {
      return localStorage.getItem(serverKey);
    } catch (error) {
      return null;
    }
  }
  function server() {
    if (ownServer) return location.origin;
    return (chosenServer() || builtFor()).replace(/\/+$/, '');
  }
  if (!ownServer) {
    document.getElementById('net-elsewhere').hidden = false;
    document.getElementById('net-origin').textContent = words.serverNote(location.origin);
    serverField.value = server();
    serverField.addEventListener('change', () => {
      const given = serverField.value.trim();
      if (given !== '' && !/^https?:\/\/[^\s/?#]+(\/[^\s?#]*)?$/.test(given)) {
        show(words.badServer);
        return;
      }
      try {
        if (given === '' || given === builtFor()) localStorage.removeItem(serverKey);
        else localStorage.setItem(serverKey, given);
      } catch (error) {
        // Kept for this page only: there is no storage.
      }
      serverField.value = server();
    });
  }

  function show(...lines) {
    out.replaceChildren(...lines.map((line) => {
      if (typeof line !== 'string') return line;
      const text = document.createElement('div');
      text.textContent = line;
      return text;
    }));
    box.open = true;
  }

  function exchange(path, options, limit) {
    return exchangeWith(server(), path, options, limit);
  }



  async function json(path, options, key) {
    const answer = parsed(await exchange(path, options, limits.maxAnswerBytes));
    if (answer === null || !Array.isArray(answer[key])) throw new Failure(words.unreadableAnswer(server()));
    return answer[key];
  }

  function text(row, key) {
    return typeof row[key] === 'string' ? row[key] : '';
  }

  function number(row, key) {
    return Number.isInteger(row[key]) ? row[key] : 0;
  }

  // One result as the game's client prints it.
  function resultLine(row) {
    let line = words.result(text(row, 'name'), number(row, 'score'), number(row, 'level'));
    if (row.verified === true) {
      line += words.verified;
      if (Number.isInteger(row.place)) line += words.place(row.place);
    } else {
      line += words.notVerified + (text(row, 'why') === '' ? '' : ': ' + text(row, 'why'));
    }
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }

  async function send() {
    const form = new FormData();
    let table = false;
    for (const name of ['data01.dat', 'kiru.dat', 'data01.rpl']) {
      const bytes = page.folderFile(name);
      if (bytes === null) continue;
      if (bytes.length > largestSent[name]) throw new Failure(words.tooLarge(name));
      if (name === 'data01.dat') table = true;
      form.append(name, new Blob([bytes], { type: 'application/octet-stream' }), name);
    }
    if (!table) throw new Failure(words.noTable);
    show(words.sending);
    const rows = await json('/api/results', { method: 'POST', body: form }, 'results');
    const list = document.createElement('ul');
    for (const row of rows) {
      if (row !== null && typeof row === 'object') list.append(resultLine(row));
    }
    show(words.sentTo(server()), list.childElementCount === 0 ? words.noResult : list);
  }

  // A name the shell catalogue takes, as the gallery gives them.
  const galleryName = new RegExp('^[A-Za-z0-9_-]{1,' + limits.maxShellNameLength + '}$');
  function shellName(name) {
    return galleryName.test(name);
  }

  // The shell in use as the game finds it: the first line of kuoret.dat up
  // to its dot (at most 13 characters), with .pcx; null without one.
  function shellInUse() {
    const record = page.folderFile('kuoret.dat');
    if (record === null) return null;
    let stem = '';
    for (let i = 0; i < Math.min(record.length, 13); ++i) {
      const c = record[i];
      if (c === 0 || c === 10 || c === 13) break;
      if (c === 0x2e) return { stem: stem, dotted: true };
      stem += String.fromCharCode(c);
    }
    return { stem: stem, dotted: false };
  }

  // The shell in use and its colours to the gallery, once its name is one
  // the gallery takes.
  async function sendShell() {
    const used = shellInUse();
    if (used === null || used.stem === '') throw new Failure(words.noShellInUse);
    if (!used.dotted || !shellName(used.stem)) throw new Failure(words.badShellName(used.stem));
    const picture = page.folderFile(used.stem + '.pcx');
    if (picture === null) throw new Failure(words.noShellInUse);
    const colours = page.folderFile(used.stem + '.pal');
    if (picture.length > limits.maxShellBytes) throw new Failure(words.tooLarge(used.stem + '.pcx'));
    if (colours !== null && colours.length > limits.maxColoursBytes) throw new Failure(words.tooLarge(used.stem + '.pal'));
    const form = new FormData();
    form.append('shell', new Blob([picture], { type: 'application/octet-stream' }), used.stem + '.pcx');
    if (colours !== null) form.append('colours', new Blob([colours], { type: 'application/octet-stream' }), used.stem + '.pal');
    show(words.sending);
    const answer = parsed(await exchange('/api/shells', { method: 'POST', body: form }, limits.maxAnswerBytes));
    if (answer === null || typeof answer.name !== 'string') throw new Failure(words.unreadableAnswer(server()));
    show(words.shellSent(answer.name, server()));
  }

  async function listShells() {
    show(words.asking);
    const rows = await json('/api/shells', {}, 'shells');
    const list = document.createElement('ul');
    for (const row of rows) {
      if (row === null || typeof row !== 'object' || !shellName(text(row, 'name'))) continue;
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'net-shell';
      button.dataset.name = row.name;
      button.textContent = row.name;
      button.addEventListener('click', () => run(() => getShell(row)));
      const colours = row.colours === true ? ', ' + words.withColours : '';
      item.append(button, words.bytes(number(row, 'bytes')) + ', ' + text(row, 'sent').slice(0, 10) + colours);
      list.append(item);
    }
    show(words.gallery(server()), list.childElementCount === 0 ? words.noShells : list);
  }

  // The shell and its colours, saved under the gallery's spelling and only
  // when they are what the gallery lists.
  async function getShell(row) {
    const picture = row.name + '.pcx';
    const colours = row.name + '.pal';
    for (const name of [picture, colours]) {
      const there = page.folderName(name);
      if (there !== null) throw new Failure(words.already(there));
    }
    const bytes = await exchange('/shells/' + picture, {}, limits.maxShellBytes);
    if (sha256(bytes) !== text(row, 'sha256')) throw new Failure(words.notAsListed(picture));
    const files = [[picture, bytes]];
    if (row.colours === true) files.push([colours, await exchange('/shells/' + colours, {}, limits.maxColoursBytes)]);
    const there = page.addNewFiles(files);
    if (there !== null) throw new Failure(words.already(there));
    show(words.added(picture));
  }

  // One thing at a time; a failure is said in its one sentence.
  let busy = false;
  function run(work) {
    if (busy) return;
    busy = true;
    for (const button of box.querySelectorAll('button')) button.disabled = true;
    Promise.resolve().then(work).catch((error) => {
      show(error instanceof Failure ? error.message : words.unreachable(server()));
      if (!(error instanceof Failure)) console.warn('dodiruda: ' + error);
    }).finally(() => {
      busy = false;
      for (const button of box.querySelectorAll('button')) button.disabled = false;
    });
  }

  sendButton.addEventListener('click', () => run(send));
  shellsButton.addEventListener('click', () => run(listShells));
  sendShellButton.addEventListener('click', () => run(sendShell));
}
