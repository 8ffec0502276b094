// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

'use strict';
// The net list and the shell gallery from the page, as `dodiruda --send`,
// `--shells` and `--get-shell` reach them from the game: the folder's
// data01.dat, kiru.dat and data01.rpl sent, the gallery listed and a shell
// added to the folder, never over a file of the player's. Nothing is sent
// until the player asks. What the server answers is read within the sizes
// the game's own client takes.
(function () {
  const page = Module.dodiruda;
  const english = document.documentElement.lang === 'en';
  const box = document.getElementById('net');
  const out = document.getElementById('net-out');
  const sendButton = document.getElementById('net-send');
  const shellsButton = document.getElementById('net-shells');

  // No game file comes near these; the server refuses more anyway.
  const largestSent = 128 * 1024;
  const largestAnswer = 1024 * 1024;
  const largestShell = 128 * 1024;
  const largestColours = 16 * 1024;
  const waitMs = 30000;

  const words = english ? {
    net: 'Net',
    send: 'Send to the net list',
    shells: 'Get shells',
    sending: 'Sending…',
    asking: 'Asking…',
    unreachable: (server) => server + ' could not be reached.',
    tooSlow: (server) => server + ' did not answer in time.',
    refused: (server, why) => server + ' refused: ' + why,
    status: (status) => 'it answered with status ' + status + '.',
    unreadable: (server) => 'The answer of ' + server + ' could not be read.',
    tooLarge: (name) => name + ' is larger than any the game writes; nothing was sent.',
    noTable: 'There is no data01.dat in the folder to send.',
    sentTo: (server) => 'Sent to ' + server + ':',
    noResult: 'No result of yours is in the table yet.',
    result: (name, score, level) => name + '  ' + score + ' (level ' + level + '): ',
    verified: 'verified',
    place: (place) => ', place ' + place + ' on the net list',
    notVerified: 'not verified',
    gallery: (server) => 'The gallery of ' + server + ':',
    noShells: 'The gallery has no shells yet.',
    bytes: (bytes) => bytes + ' bytes',
    withColours: 'with colours',
    already: (name) => 'The folder already has ' + name + '; it is left as it is.',
    notAsListed: (name) => name + ' did not arrive as the gallery lists it; nothing was saved.',
    added: (name) => 'Shell ' + name + ' added: it is listed under Shells.',
  } : {
    net: 'Netti',
    send: 'Lähetä Netti-Highscoreen',
    shells: 'Hae kuoria',
    sending: 'Lähetetään…',
    asking: 'Kysytään…',
    unreachable: (server) => 'Palvelimeen ' + server + ' ei saatu yhteyttä.',
    tooSlow: (server) => server + ' ei vastannut ajoissa.',
    refused: (server, why) => server + ' ei ottanut vastaan: ' + why,
    status: (status) => 'vastauksen tila oli ' + status + '.',
    unreadable: (server) => 'Palvelimen ' + server + ' vastausta ei voitu lukea.',
    tooLarge: (name) => name + ' on suurempi kuin peli kirjoittaa; mitään ei lähetetty.',
    noTable: 'Kansiossa ei ole lähetettävää data01.dat-tiedostoa.',
    sentTo: (server) => 'Lähetetty palvelimeen ' + server + ':',
    noResult: 'Listalla ei ole vielä tulostasi.',
    result: (name, score, level) => name + '  ' + score + ' (taso ' + level + '): ',
    verified: 'varmistettu',
    place: (place) => ', sija ' + place + ' netin listalla',
    notVerified: 'ei varmistettu',
    gallery: (server) => 'Kuoret palvelimessa ' + server + ':',
    noShells: 'Galleriassa ei ole vielä kuoria.',
    bytes: (bytes) => bytes + ' tavua',
    withColours: 'värien kanssa',
    already: (name) => 'Kansiossa on jo ' + name + '; se jätetään ennalleen.',
    notAsListed: (name) => name + ' ei tullut sellaisena kuin galleria sen luettelee; mitään ei tallennettu.',
    added: (name) => 'Kuori ' + name + ' lisätty: se näkyy Kuoret-valikossa.',
  };
  box.querySelector('summary').textContent = words.net;
  sendButton.textContent = words.send;
  shellsButton.textContent = words.shells;

  // The server that served the page at /play/ keeps the list on its own
  // origin; any other host has the page talk to the one it was built for.
  function server() {
    if (location.pathname.startsWith('/play/')) return location.origin;
    const named = document.querySelector('meta[name="dodiruda-net"]');
    return (named === null ? '' : named.content).replace(/\/+$/, '');
  }

  // A failure said in one sentence.
  class Failure extends Error {}

  function show(...lines) {
    out.replaceChildren(...lines.map((line) => {
      if (typeof line !== 'string') return line;
      const text = document.createElement('div');
      text.textContent = line;
      return text;
    }));
    box.open = true;
  }

  // The answer's bytes up to limit; a server that sends more is cut off
  // rather than filling the player's memory.
  async function bytesOf(response, limit, where) {
    const declared = Number(response.headers.get('Content-Length'));
    if (declared > limit || !response.body) throw new Failure(words.unreadable(where));
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        reader.cancel();
        throw new Failure(words.unreadable(where));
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

  // One request to the server; its body when it answers with success.
  async function exchange(path, options, limit) {
    const where = server();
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
        throw new Failure(words.refused(where, why));
      }
      if (body.length > limit) throw new Failure(words.unreadable(where));
      return body;
    } finally {
      clearTimeout(timer);
    }
  }

  function parsed(bytes) {
    try {
      const answer = JSON.parse(new TextDecoder().decode(bytes));
      return answer !== null && typeof answer === 'object' ? answer : null;
    } catch (error) {
      return null;
    }
  }

  async function json(path, options, key) {
    const answer = parsed(await exchange(path, options, largestAnswer));
    if (answer === null || !Array.isArray(answer[key])) throw new Failure(words.unreadable(server()));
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
      if (bytes.length > largestSent) throw new Failure(words.tooLarge(name));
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
  function shellName(name) {
    return /^[A-Za-z0-9_-]{1,8}$/.test(name);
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
    const bytes = await exchange('/shells/' + picture, {}, largestShell);
    if (sha256(bytes) !== text(row, 'sha256')) throw new Failure(words.notAsListed(picture));
    const files = [[picture, bytes]];
    if (row.colours === true) files.push([colours, await exchange('/shells/' + colours, {}, largestColours)]);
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

  // SHA-256 of bytes in hex, to hold a shell against the gallery's listing
  // on every page: the browser's own digest is there only on secure origins.
  const rounds = new Uint32Array([
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2]);

  function sha256(bytes) {
    const padded = new Uint8Array(Math.ceil((bytes.length + 9) / 64) * 64);
    padded.set(bytes);
    padded[bytes.length] = 0x80;
    const view = new DataView(padded.buffer);
    view.setUint32(padded.length - 8, Math.floor(bytes.length / 0x20000000));
    view.setUint32(padded.length - 4, (bytes.length * 8) >>> 0);
    const hash = new Uint32Array([
      0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19]);
    const w = new Uint32Array(64);
    const turn = (x, n) => (x >>> n) | (x << (32 - n));
    for (let block = 0; block < padded.length; block += 64) {
      for (let i = 0; i < 16; ++i) w[i] = view.getUint32(block + i * 4);
      for (let i = 16; i < 64; ++i) {
        const s0 = turn(w[i - 15], 7) ^ turn(w[i - 15], 18) ^ (w[i - 15] >>> 3);
        const s1 = turn(w[i - 2], 17) ^ turn(w[i - 2], 19) ^ (w[i - 2] >>> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
      }
      let [a, b, c, d, e, f, g, h] = hash;
      for (let i = 0; i < 64; ++i) {
        const t1 = (h + (turn(e, 6) ^ turn(e, 11) ^ turn(e, 25)) + ((e & f) ^ (~e & g)) + rounds[i] + w[i]) >>> 0;
        const t2 = ((turn(a, 2) ^ turn(a, 13) ^ turn(a, 22)) + ((a & b) ^ (a & c) ^ (b & c))) >>> 0;
        h = g;
        g = f;
        f = e;
        e = (d + t1) >>> 0;
        d = c;
        c = b;
        b = a;
        a = (t1 + t2) >>> 0;
      }
      hash[0] += a;
      hash[1] += b;
      hash[2] += c;
      hash[3] += d;
      hash[4] += e;
      hash[5] += f;
      hash[6] += g;
      hash[7] += h;
    }
    return [...hash].map((word) => word.toString(16).padStart(8, '0')).join('');
  }
})();
