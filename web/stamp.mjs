// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Run by the build with Node.js:
//   node stamp.mjs page TEMPLATE OUT NET_URL   index.html with the Finnish words
//                                             of words.js and the net list's server
//   node stamp.mjs limits PROTOCOL_H OUT       limits.js: the net's limits as
//                                             protocol.h gives them
//   node stamp.mjs module IN OUT               a module of the page without
//                                             its comment lines, which are for
//                                             its readers, not its players
import { readFileSync, writeFileSync } from 'node:fs';
import { wordsFor } from './words.js';

function escaped(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// Each opening tag that names a word gets it: its attribute added, or its
// text put in before the next tag.
function stampPage(template, server) {
  const tag = /<([a-z][a-z0-9]*)(\s[^>]*\bdata-word[^>]*)>([^<]*)/g;
  const page = template.replace(tag, (whole, name, attributes, text) => {
    const dataset = {};
    for (const [, key, value] of attributes.matchAll(/\bdata-word(?:-(\w+))?="([^"]*)"/g)) {
      dataset['word' + (key === undefined ? '' : key[0].toUpperCase() + key.slice(1))] = value;
    }
    let added = '';
    let content = text;
    for (const [property, said] of wordsFor(dataset, 'fi')) {
      if (property === 'textContent') content = escaped(said);
      else added += ' ' + property + '="' + escaped(said) + '"';
    }
    return '<' + name + attributes + added + '>' + content;
  });
  if (!/^[\w:/.?=&%@+~-]*$/.test(server)) throw new Error('the net list\'s server is not a plain address: ' + server);
  return page.replace('@DODIRUDA_NET_URL@', server);
}

// Each `inline constexpr std::size_t kMaxName = EXPRESSION;` of numbers
// and * becomes `export const maxName = VALUE;`.
function stampLimits(header) {
  const lines = ['// Made by the build from src/protocol/protocol.h: the limits every client of the net keeps.'];
  const limit = /inline constexpr std::size_t k(Max\w+) = ([0-9 *]+);/g;
  for (const [, name, expression] of header.matchAll(limit)) {
    const value = expression.split('*').reduce((product, factor) => product * Number(factor.trim()), 1);
    lines.push('export const ' + name[0].toLowerCase() + name.slice(1) + ' = ' + value + ';');
  }
  if (lines.length < 2) throw new Error('protocol.h names no limits');
  return lines.join('\n') + '\n';
}

// The page's modules hold no template literals, so a line that starts with
// // is a comment wherever it stands. The licence lines stay.
function stampModule(source) {
  return source.split('\n').filter((line) => !/^\s*\/\//.test(line) || /SPDX-/.test(line)).join('\n');
}

const [what, from, to, server] = process.argv.slice(2);
if (what === 'page') writeFileSync(to, stampPage(readFileSync(from, 'utf8'), server || ''));
else if (what === 'limits') writeFileSync(to, stampLimits(readFileSync(from, 'utf8')));
else if (what === 'module') writeFileSync(to, stampModule(readFileSync(from, 'utf8')));
else throw new Error('usage: node stamp.mjs page TEMPLATE OUT NET_URL | limits PROTOCOL_H OUT | module IN OUT');
