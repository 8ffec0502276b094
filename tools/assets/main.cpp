// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// dodiruda-assets: writes the pictures the game reads into a game folder.
//
//   dodiruda-assets [--force] DIR
//   dodiruda-assets [--force] --template FILE
//
// Into DIR go the font FONT3.PCX, the title picture alkukuva.pcx and the
// English edition's alkukuva-en.pcc, the shells,
// the shell template kuoripohja.png and, where there is none, kuoret.dat
// naming the shell a new player starts with. A file that is there already
// (its name in any letter case) is kept; --force writes the pictures over
// such files, but kuoret.dat, which records the player's own choice, is never
// replaced. --template writes only the shell template, to FILE.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/programs.h"
#include "common/pcx_writer.h"
#include "glyphs.h"
#include "output.h"
#include "platform/common/png.h"
#include "shells.h"
#include "template.h"
#include "title.h"
#include "titles/titles.h"

namespace {

constexpr const char* kTemplateName = "kuoripohja.png";

std::vector<std::uint8_t> pcxOf(const art::Canvas& c) {
    return pcx::encode(art::kScreenWidth, art::kScreenHeight, c.pixels.data(), c.palette.data());
}

std::vector<std::uint8_t> pngOf(const art::Canvas& c) {
    const std::vector<std::uint8_t> rgb = art::toRgb(c);
    return platform::encodePng(art::kScreenWidth, art::kScreenHeight, rgb.data());
}

// The record of the shell in use: the name filled up with spaces to 13
// characters, then a line end.
std::vector<std::uint8_t> shellRecord(std::string name) {
    name.resize(13, ' ');
    name += "\r\n";
    return {name.begin(), name.end()};
}

struct Writer {
    std::filesystem::path dir;
    bool failed = false;

    void put(std::string_view name, const std::vector<std::uint8_t>& bytes, bool replace) {
        std::error_code error;
        switch (art::putFile(dir, name, bytes, replace, error)) {
            case art::Outcome::kWritten: std::printf("wrote %s\n", (dir / name).string().c_str()); break;
            case art::Outcome::kKept: break;
            case art::Outcome::kFailed:
                std::fprintf(stderr, "dodiruda-assets: cannot write %s: %s\n", (dir / name).string().c_str(),
                             error.message().c_str());
                failed = true;
                break;
        }
    }
};

int writeTemplate(const std::filesystem::path& file, bool force) {
    std::error_code ec;
    if (!force && std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        std::fprintf(stderr, "dodiruda-assets: %s is there already; --force replaces it\n", file.string().c_str());
        return 1;
    }
    if (const std::error_code error = art::writeWhole(file, pngOf(art::drawTemplate()))) {
        std::fprintf(stderr, "dodiruda-assets: cannot write %s: %s\n", file.string().c_str(), error.message().c_str());
        return 1;
    }
    std::printf("wrote %s\n", file.string().c_str());
    return 0;
}

int writeFolder(const std::filesystem::path& dir, bool force) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && !std::filesystem::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        std::fprintf(stderr, "dodiruda-assets: cannot make the folder %s: %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::string error;
    const std::optional<art::Font> font = art::parseFont(art::fontSource(), error);
    if (!font) {
        std::fprintf(stderr, "dodiruda-assets: %s\n", error.c_str());
        return 1;
    }
    Writer out{dir};
    out.put("FONT3.PCX", pcxOf(art::drawFontPicture(*font)), force);
    out.put("alkukuva.pcx", pcxOf(art::drawTitle(*font, art::kFinnishHint)), force);
    out.put(kEnglishTitlePicture, pcxOf(art::drawTitle(*font, art::kEnglishHint)), force);
    for (const art::Shell& shell : art::shells()) out.put(shell.file, pcxOf(shell.draw()), force);
    out.put(kTemplateName, pngOf(art::drawTemplate()), force);
    out.put("kuoret.dat", shellRecord(art::shells().front().file), false);
    return out.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const cli::Parsed parsed = cli::parse(cli::assets(), argc, argv);
    if (parsed.exitStatus) return *parsed.exitStatus;
    const bool force = parsed.arguments.has("--force");
    const std::filesystem::path target(parsed.arguments.operands.front());
    return parsed.arguments.has("--template") ? writeTemplate(target, force) : writeFolder(target, force);
}
