// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/web/folder.h"

#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "platform/web/backend.h"
#include "platform/web/page.h"

namespace {

constexpr const char* kFolder = "/dodiruda";
constexpr const char* kPictures = "/pictures";
// The page's copy of the folder that a quit's files are written to while a
// hidden page goes on (web/pre.js makes it).
constexpr const char* kProvisionalFolder = "/dodiruda-provisional";

void enterFolder() {
    if (::chdir(kFolder) != 0) {
        std::perror("dodiruda: the game folder");
        web::endRun(1);
    }
}

}  // namespace

namespace web {

void enterGameFolder(bool store) {
    std::error_code error;
    bool added = false;
    for (std::filesystem::directory_iterator it(kPictures, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path target = std::filesystem::path(kFolder) / it->path().filename();
        std::error_code statusError;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, statusError))) continue;
        std::error_code copyError;
        if (std::filesystem::copy_file(it->path(), target, copyError)) added = true;
    }
    if (added && store) fileWritten();
    enterFolder();
}

}  // namespace web

// Another tab has stored its own score file, which the page has put into the
// folder: this run's results that are not stored yet are entered into it.
// 1 when the merged file is written, 0 when this build cannot merge.
extern "C" EMSCRIPTEN_KEEPALIVE int dodiruda_merge_scores() { return platform::writeAgainToStore() ? 1 : 0; }

// The store holds the score file as this run last wrote it.
extern "C" EMSCRIPTEN_KEEPALIVE void dodiruda_scores_stored() { platform::storeHoldsWrites(); }

// The page is hidden, and a phone may end it unseen: what a quit would keep
// now is written into the page's copy of the folder, kProvisionalFolder, and
// the run goes on as it was. 1 when something was written there.
extern "C" EMSCRIPTEN_KEEPALIVE int dodiruda_write_provisional() {
    const platform::QuitHook hook = platform::provisionalHook();
    if (!hook || ::chdir(kProvisionalFolder) != 0) return 0;
    hook();
    enterFolder();
    return 1;
}
