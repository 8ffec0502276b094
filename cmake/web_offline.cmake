# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# cmake -DSITE=DIR -DTEMPLATE=web/sw.js -P web_offline.cmake: writes DIR/sw.js,
# the service worker that keeps the site offline, with the site's files and
# a version made of their names and contents, so that every change of the
# site is a new version. Precompressed copies are the same files; the
# screenshots are for the browser's install dialogue, not for playing.
file(GLOB_RECURSE found RELATIVE ${SITE} ${SITE}/*)
list(FILTER found EXCLUDE REGEX "^sw\\.js$|\\.(gz|br)$|^screenshot-")
list(SORT found)
set(listed "'./'")
set(summary "")
foreach(name ${found})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND summary "${name} ${hash}\n")
  string(APPEND listed ", '${name}'")
endforeach()
string(SHA256 version "${summary}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${TEMPLATE} worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "/* @FILES@ */" "${listed}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
