// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "cli/programs.h"

#include <array>
#include <string>

#include "texts/texts.h"

namespace cli {
namespace {

// Holds the help text, option table and operand rules of each program, and reads the two options
// whose values need checking, --lang and --watch. The accessors hand these out as Program objects,
// which parse() walks the command line with; its Arguments then go to chooseLanguage() and
// watchEntry(). Help and tables are separate data that nothing compares, so a new option has to be
// written into both. The help is printed byte for byte, so each text carries its own line breaks,
// the last one included. DODIRUDA_NET_URL is joined in by the compiler and must therefore be a
// string literal.
constexpr std::string_view kGameHelp =
    "Usage: dodiruda [--lang LANG] [--watch [N]]\n"
    "       dodiruda --send [URL]\n"
    "       dodiruda --shells [URL]\n"
    "       dodiruda --get-shell NAME [URL]\n"
    "       dodiruda --put-shell NAME [URL]\n"
    "       dodiruda --server [URL | default]\n"
    "Plays Dodiruda, a worm game on the display of a mobile phone, in a window.\n"
    "\n"
    "The game reads and writes only in the current directory: the pictures\n"
    "FONT3.PCX, alkukuva.pcx and the shells (*.pcx), the high scores and\n"
    "settings data01.dat, the replays of the table's games data01.rpl, the best\n"
    "worm kiru.dat, the shell in use kuoret.dat and the shells' colour schemes\n"
    "(*.pal).\n"
    "\n"
    "To play, start dodiruda-play: it fills your game folder\n"
    "${XDG_DATA_HOME:-~/.local/share}/dodiruda with the pictures installed with\n"
    "the game, keeping every file of yours, and starts the game there.\n"
    "Or write the pictures into a folder with 'dodiruda-assets FOLDER' and\n"
    "start dodiruda in that folder.\n"
    "\n"
    "  --lang LANG    play in LANG: fi, Finnish (the default), or en, English;\n"
    "                 the files the game writes are the same in both\n"
    "  --watch [N]    watch the replay of table entry N (1-10; without N the best\n"
    "                 entry whose replay proves): Space pauses, Right steps while\n"
    "                 paused, Esc ends; writes nothing\n"
    "  --send         send this folder's data01.dat, kiru.dat and data01.rpl to\n"
    "                 the net list and show what it made of each result\n"
    "  --shells       list the shells of the net's gallery\n"
    "  --get-shell NAME\n"
    "                 add shell NAME and its colours from the gallery to this\n"
    "                 folder as your own files, never over a file of yours\n"
    "  --put-shell NAME\n"
    "                 send this folder's shell NAME.pcx, with NAME.pal where\n"
    "                 there is one, to the gallery\n"
    "  --server       say which server is used and why; with URL, make URL\n"
    "                 your server; with default, go back to the build's\n"
    "  URL            the net list's server; without one, DODIRUDA_SERVER,\n"
    "                 else the first line of\n"
    "                 ${XDG_CONFIG_HOME:-~/.config}/dodiruda/server, else\n"
    "                 " DODIRUDA_NET_URL
    "; nothing is ever sent unless you ask\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n";

// Here --watch is shown with a plain N, not [N], because the page's table makes the value
// compulsory.
constexpr std::string_view kPageHelp =
    "Usage: dodiruda [--lang LANG] [--watch N]\n"
    "Plays Dodiruda in the browser's page; ?lang=LANG and ?watch=N in its\n"
    "address give the options.\n"
    "\n"
    "  --lang LANG    play in LANG: fi, Finnish (the default), or en, English\n"
    "  --watch N      watch the replay of table entry N (1-10)\n";

// Both usage lines end in one operand, a FOLDER or a FILE, and that is why a single Program entry
// can serve the two forms.
constexpr std::string_view kAssetsHelp =
    "Usage: dodiruda-assets [--force] FOLDER\n"
    "       dodiruda-assets [--force] --template FILE\n"
    "Writes the game's pictures into FOLDER (made if need be): the font\n"
    "FONT3.PCX, the title picture alkukuva.pcx, the shells, the shell template\n"
    "kuoripohja.png and, where there is none, kuoret.dat naming the shell a new\n"
    "player starts with. A file that is there already, its name in any letter\n"
    "case, is kept.\n"
    "\n"
    "  --force        write the pictures over files that are there already;\n"
    "                 kuoret.dat, the player's own choice, is never replaced\n"
    "  --template     write only the shell template, a PNG picture, to FILE\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n";

// The operand is SCRIPT in the first form and FILE in the second; parse() sees no difference
// between them and only counts.
constexpr std::string_view kReplayHelp =
    "Usage: dodiruda-replay [--epoch SECONDS] [--speaker-log FILE] [--lang LANG]\n"
    "                       [--watch [N]] SCRIPT\n"
    "       dodiruda-replay --verify FILE [--table DATA01]\n"
    "Runs the game in the current directory on the headless machine, driven by\n"
    "SCRIPT: one command a line (wait N, idle, key NAME..., type TEXT,\n"
    "snap FILE, dump FILE, text FILE, quit); a tick is 10 ms.\n"
    "With --verify, plays every replay of FILE (a data01.rpl) again and prints\n"
    "a line for each, N SCORE LEVEL STEPS ok \"NAME\" or N SCORE LEVEL STEPS\n"
    "does not replay: REASON \"NAME\"; exits 0 only when every one proves (and\n"
    "with --table, every entry but the default ones has one); a file without\n"
    "replays prints no replays.\n"
    "\n"
    "  --watch [N]            watch the replay of table entry N (without N, the\n"
    "                         best entry whose replay proves) instead of\n"
    "                         playing, the script as the viewer's keys\n"
    "  --verify               prove the replays of the file given\n"
    "  --table DATA01         with --verify: each must belong to an entry of\n"
    "                         this data01.dat, matched in table order\n"
    "  --epoch SECONDS        the wall clock at tick 0 (default 1767225600)\n"
    "  --speaker-log FILE     write each change of the speaker as TICK HZ\n"
    "  --lang LANG            the game's language: fi (the default) or en\n"
    "  -h, --help             show this help and exit\n"
    "  --version              show the version and exit\n";

// The defaults quoted here are plain text, not built from constants, so a default changed where it
// is applied has to be changed here by hand.
constexpr std::string_view kNetHelp =
    "Usage: dodiruda-net serve [--listen ADDR:PORT] [--db DATABASE] [--site DIR]\n"
    "                          [--allow-origin ORIGIN] [--trust-proxy[=ADDR]]\n"
    "                          [--metrics-from ADDR] [--sends-per-minute N]\n"
    "                          [--keep-unverified DAYS]\n"
    "       dodiruda-net hide result ID [--db DATABASE]\n"
    "       dodiruda-net hide shell NAME [--db DATABASE]\n"
    "       dodiruda-net backup FILE [--db DATABASE]\n"
    "Serves Dodiruda's net list of results and its gallery of shells over HTTP:\n"
    "players send their data01.dat, kiru.dat and data01.rpl, and their shells.\n"
    "A result is verified when its replay proves it by the game's own rules.\n"
    "'hide' takes a result or a shell out of view without deleting it; 'backup'\n"
    "copies a live SQLite database into FILE. Each works on the database 'serve'\n"
    "uses by default, and prints its full path.\n"
    "\n"
    "  --listen ADDR:PORT     the address to serve (default 127.0.0.1:8090)\n"
    "  --db DATABASE          sqlite:PATH (default sqlite:dodiruda-net.db) or a\n"
    "                         postgresql:// address shared by several servers\n"
    "  --site DIR             serve the built web page in DIR at /play/\n"
    "  --allow-origin ORIGIN  let a page from ORIGIN use the server (CORS)\n"
    "  --trust-proxy[=ADDR]   take the client's address from X-Forwarded-For on\n"
    "                         connections from the reverse proxy at ADDR\n"
    "                         (default: loopback)\n"
    "  --metrics-from ADDR    answer GET /metrics to ADDR too, not only loopback\n"
    "  --sends-per-minute N   sends a client address may make a minute (20; 0 for\n"
    "                         no limit, for benchmarks)\n"
    "  --keep-unverified DAYS how long results no replay proves are kept (30)\n"
    "  -h, --help             show this help and exit\n"
    "  --version              show the version and exit\n";

// The fields are name, takesValue and numberMayFollow, in that order. --send, --shells and
// --server are bare flags: a URL after them is the program's optional operand, so '--server=URL'
// is refused as an option that takes no value. --get-shell and --put-shell use up their NAME, and
// a URL may still follow as the operand.
constexpr std::array kGameOptions{Option{"--lang", true}, Option{"--watch", false, true}, Option{"--send"},
                                  Option{"--shells"},     Option{"--get-shell", true},    Option{"--put-shell", true},
                                  Option{"--server"}};
// Unlike in the game's table, --watch needs a value: as the last argument alone it is a usage
// error. '--watch=' still passes with an empty value, which watchEntry() reads as kWatchBest.
constexpr std::array kPageOptions{Option{"--lang", true}, Option{"--watch", true}};
// --template is a flag and its FILE is the operand, so '--template out.png' leaves one operand and
// '--template=out.png' is refused.
constexpr std::array kAssetsOptions{Option{"--force"}, Option{"--template"}};
// A script whose name is all digits is taken as the entry when it follows a bare --watch: '--watch
// 3' leaves no operand and ends in 'missing SCRIPT'. Writing '--watch=' first, or '--' between
// them, keeps the two apart.
constexpr std::array kReplayOptions{Option{"--epoch", true}, Option{"--speaker-log", true},
                                    Option{"--lang", true},  Option{"--watch", false, true},
                                    Option{"--verify"},      Option{"--table", true}};
constexpr std::array kNetOptions{Option{"--listen", true},
                                 Option{"--db", true},
                                 Option{"--site", true},
                                 Option{"--allow-origin", true},
                                 Option{"--trust-proxy", false, true},
                                 Option{"--metrics-from", true},
                                 Option{"--sends-per-minute", true},
                                 Option{"--keep-unverified", true}};

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays good. The help
// and option views point at constants of static storage. The operand is empty, so parse() ignores
// the 1, which is there only to reach the field after it; the URL alone sets the limit, none or
// one.
const Program& game() {
    static const Program program{"dodiruda", kGameHelp, kGameOptions, {}, 1, "URL"};
    return program;
}

// Shares the name 'dodiruda' with the game, so messages start alike, but has no operand of either
// kind: a word that is not an option is an unexpected argument.
const Program& page() {
    static const Program program{"dodiruda", kPageHelp, kPageOptions, {}};
    return program;
}

// The operand text is printed as it stands after 'missing ', hence the wording that suits both
// forms.
const Program& assets() {
    static const Program program{"dodiruda-assets", kAssetsHelp, kAssetsOptions, "FOLDER or FILE"};
    return program;
}

// Exactly one operand is needed, with --verify too, where it is the file to prove.
const Program& replay() {
    static const Program program{"dodiruda-replay", kReplayHelp, kReplayOptions, "SCRIPT"};
    return program;
}

// Three words cover the longest form, 'hide result ID'; 'backup FILE' has two and 'serve' one.
// Only the count is checked by parse(), so whether the words fit the command is left to the
// caller.
const Program& net() {
    static const Program program{"dodiruda-net", kNetHelp, kNetOptions, "COMMAND", 3};
    return program;
}

// Without --lang it succeeds and leaves the language as it was. The views are copied into strings
// because c_str() guarantees the closing null byte; the copies live until the call returns.
bool chooseLanguage(const Program& program, const Arguments& arguments) {
    const std::optional<std::string_view> name = arguments.value("--lang");
    if (!name) return true;
    return texts::chooseLanguage(std::string(program.name).c_str(), std::string(*name).c_str());
}

// 0 can stand for no --watch because entries count from 1. nullopt means a fault already reported,
// so a caller must test for it before reading the number.
std::optional<int> watchEntry(const Program& program, const Arguments& arguments) {
    const std::optional<std::string_view> value = arguments.value("--watch");
    if (!value) return 0;
    if (value->empty()) return kWatchBest;
    // Values are matched as text, so '0', '11', '07' and '+3' all fall through to the usage error,
    // and no number can overflow.
    if (*value == "10") return 10;
    // The digits are consecutive in the character set, so '7' - '0' is 7.
    if (value->size() == 1 && (*value)[0] >= '1' && (*value)[0] <= '9') return (*value)[0] - '0';
    usageError(program, "--watch wants a table entry from 1 to 10, not '" + std::string(*value) + "'");
    return std::nullopt;
}

}  // namespace cli
