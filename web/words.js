// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Every word the page says, in both its languages, and the one choice of
// language: Finnish, or English with ?lang=en. The game itself says what it
// makes of another name. The build writes the Finnish words into index.html
// (web/stamp.mjs), so the page's first paint already holds them.
export const table = {
  fi: {
    description: 'Dodiruda: matopeli vanhan puhelimen näytöllä, selaimessa. Pelaa näppäimillä tai kosketuksella.',
    ended: 'Peli päättyi.',
    endedBadly: (status) => 'Peli päättyi virheeseen (' + status + ').',
    restart: 'Aloita alusta',
    snapshot: 'Kuvakaappaus',
    sharp: 'Terävä',
    sharpHint: 'Tasaiset pikselit: kokonaiset monikerrat, sitten pehmeä askel',
    addShell: 'Lisää kuori…',
    addShellHint: 'Uusi kuori: PCX-kuva, 320 x 200, 256 väriä',
    otherLanguage: 'In English',
    otherLanguageCode: 'en',
    unreadable: (name) => 'Tiedostoa ' + name + ' ei voitu lukea.',
    notKept: (error) => 'Selain ei säilytä pelin tiedostoja: ' + error,
    notSaved: (error) => 'Tiedostoja ei voitu tallentaa: ' + error + '. Peli jatkuu.',
    notAShell: (name) => name + ' ei ole kuoreksi käyvä PCX-kuva.',
    noName: (name) => name + ': kansiossa ei ole tilaa uudelle nimelle.',
    shellAdded: (name) => 'Kuori ' + name + ' lisätty: se näkyy Kuoret-valikossa.',
    watch: 'Katso paras peli',
    noReplay: (entry) => 'Listan kohdalla ' + entry + ' ei ole katsottavaa peliä.',
    resultNoReplay: (id) => 'Tuloksella ' + id + ' ei ole katsottavaa peliä.',
    nothingToWatch: 'Katsottavaa peliä ei vielä ole.',
    screen: 'Dodiruda, pelin näyttö',
    keys: 'Näppäimet',
    more: 'Muut',
    keysHint: 'Näytä tai piilota näppäimet',
    fullScreen: 'Koko näyttö',
    newVersion: 'Uusi versio on valmis: ',
    reload: 'Ota käyttöön',
    later: 'Myöhemmin',
    typing: 'Nimesi',
    keyNames: {
      Up: 'Ylös', Down: 'Alas', Left: 'Vasen', Right: 'Oikea', Enter: 'OK (Enter)', Esc: 'C (Esc)',
      PgUp: 'PgUp', PgDn: 'PgDn', F1: 'F1', F12: 'F12',
    },
    net: 'Netti',
    send: 'Lähetä Netti-Highscoreen',
    shells: 'Hae kuoria',
    sendShell: 'Lähetä kuori',
    serverLabel: 'Palvelin',
    serverNote: (origin) => 'Palvelimen on sallittava tämä sivu: dodiruda-net serve --allow-origin ' + origin,
    badServer: 'Palvelimen osoite alkaa http:// tai https://.',
    noShellInUse: 'Kansiossa ei ole käytössä olevaa kuorta (kuoret.dat).',
    badShellName: (stem) => '"' + stem + '" ei käy gallerian nimeksi: 1–8 kirjainta, numeroa, _ tai -.',
    shellSent: (name, server) => 'Kuori ' + name + ' on galleriassa palvelimessa ' + server + '.',
    sending: 'Lähetetään…',
    asking: 'Kysytään…',
    unreachable: (server) => 'Palvelimeen ' + server + ' ei saatu yhteyttä.',
    tooSlow: (server) => server + ' ei vastannut ajoissa.',
    refused: (server, why) => server + ' ei ottanut vastaan: ' + why,
    status: (status) => 'vastauksen tila oli ' + status + '.',
    unreadableAnswer: (server) => 'Palvelimen ' + server + ' vastausta ei voitu lukea.',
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
  },
  en: {
    description: 'Dodiruda: a worm game on an old phone\'s display, in the browser. Play with the keys or by touch.',
    ended: 'The game is over.',
    endedBadly: (status) => 'The game ended with an error (' + status + ').',
    restart: 'Start again',
    snapshot: 'Screenshot',
    sharp: 'Sharp',
    sharpHint: 'Even pixels: whole multiples, then a smooth step',
    addShell: 'Add a shell…',
    addShellHint: 'A new shell: a PCX picture, 320 x 200, 256 colours',
    otherLanguage: 'Suomeksi',
    otherLanguageCode: 'fi',
    unreadable: (name) => name + ' could not be read.',
    notKept: (error) => 'The browser does not keep the game\'s files: ' + error,
    notSaved: (error) => 'The files could not be saved: ' + error + '. The game goes on.',
    notAShell: (name) => name + ' is not a PCX picture that makes a shell.',
    noName: (name) => name + ': the folder has no room for a new name.',
    shellAdded: (name) => 'Shell ' + name + ' added: it is listed under Shells.',
    watch: 'Watch the best game',
    noReplay: (entry) => 'Table entry ' + entry + ' has no replay to watch.',
    resultNoReplay: (id) => 'Result ' + id + ' has no replay to watch.',
    nothingToWatch: 'There is nothing to watch yet.',
    screen: 'Dodiruda, the game\'s screen',
    keys: 'Keys',
    more: 'More',
    keysHint: 'Show or hide the keys on the screen',
    fullScreen: 'Full screen',
    newVersion: 'A new version is ready: ',
    reload: 'Start it',
    later: 'Later',
    typing: 'Your name',
    keyNames: {
      Up: 'Up', Down: 'Down', Left: 'Left', Right: 'Right', Enter: 'OK (Enter)', Esc: 'C (Esc)',
      PgUp: 'Page Up', PgDn: 'Page Down', F1: 'F1', F12: 'F12',
    },
    net: 'Net',
    send: 'Send to the net list',
    shells: 'Get shells',
    sendShell: 'Send the shell',
    serverLabel: 'Server',
    serverNote: (origin) => 'The server must allow this page: dodiruda-net serve --allow-origin ' + origin,
    badServer: 'A server\'s address starts with http:// or https://.',
    noShellInUse: 'The folder has no shell in use (kuoret.dat).',
    badShellName: (stem) => '"' + stem + '" is no name for the gallery: 1 to 8 letters, digits, _ or -.',
    shellSent: (name, server) => 'Shell ' + name + ' is in the gallery of ' + server + '.',
    sending: 'Sending…',
    asking: 'Asking…',
    unreachable: (server) => server + ' could not be reached.',
    tooSlow: (server) => server + ' did not answer in time.',
    refused: (server, why) => server + ' refused: ' + why,
    status: (status) => 'it answered with status ' + status + '.',
    unreadableAnswer: (server) => 'The answer of ' + server + ' could not be read.',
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
  },
};

// The ?lang the address asks for, as given (the game is told it too), or null.
export function askedLanguage(search) {
  return new URLSearchParams(search).get('lang');
}

// Outside a page (the build's stamping) the words are Finnish.
export const asked = typeof location === 'undefined' ? null : askedLanguage(location.search);
export const language = asked === 'en' ? 'en' : 'fi';
export const words = table[language];

// The page's elements that name a word: data-word its text, data-word-title
// its title, data-word-label its aria-label, data-word-content its content.
const places = [['word', 'textContent'], ['wordTitle', 'title'], ['wordLabel', 'aria-label'],
  ['wordContent', 'content']];

// What element should say in language, as [property or attribute, text] pairs.
export function wordsFor(dataset, language) {
  const chosen = table[language];
  const said = [];
  for (const [key, property] of places) {
    const name = dataset[key];
    if (name === undefined) continue;
    const [group, member] = name.split('.');
    const text = member === undefined ? chosen[group] : chosen[group][member];
    if (typeof text === 'string') said.push([property, text]);
  }
  return said;
}

// Puts the chosen language's words into the page.
export function applyWords(root) {
  root.documentElement.lang = language;
  const found = root.querySelectorAll('[data-word], [data-word-title], [data-word-label], [data-word-content]');
  for (const element of found) {
    for (const [property, text] of wordsFor(element.dataset, language)) {
      if (property === 'textContent') element.textContent = text;
      else element.setAttribute(property, text);
    }
  }
}
