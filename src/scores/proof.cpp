// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/proof.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "game/peli.h"
#include "game/worm.h"
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "scores/sha256.h"
#include "textfile/linetab.h"
#include "timing/timer.h"

namespace replay {
namespace {

// Code page 437's upper half in UTF-8.
constexpr const char* kUpperHalf[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ",      "Æ", "ô", "ö", "ò",
    "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",      "¿", "⌐", "¬", "½",
    "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜",      "╛", "┐", "└", "┴",
    "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙",      "╘", "╒", "╓", "╫",
    "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ",      "Ω", "δ", "∞", "φ",
    "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0",
};

// What proving moves of the game's globals (the tick's counts and saved
// handler, the step count, the line table the table's read builds), kept
// aside and put back, so the screen that proves goes on as it was.
class GlobalsAside {
public:
    // The copies are taken at construction, so the object must exist before the first read or game
    // touches these globals. The line table's copy is held through a pointer, which keeps it off
    // the stack.
    GlobalsAside()
        : counter_(Counter),
          ticksPerCall_(TicksPerCall),
          originalTicks_(OriginalTicks),
          oldTimerHandler_(OldTimerHandler),
          alku_(alku),
          lineTab_(std::make_unique<LineTab>(lineTab)) {}
    // Putting back happens in the destructor, so it also runs when proving leaves by an exception.
    ~GlobalsAside() {
        Counter = counter_;
        TicksPerCall = ticksPerCall_;
        OriginalTicks = originalTicks_;
        OldTimerHandler = oldTimerHandler_;
        alku = alku_;
        lineTab = *lineTab_;
    }
    // A second copy would put the same old values back once more at a later time, over whatever
    // the game had changed since.
    GlobalsAside(const GlobalsAside&) = delete;
    GlobalsAside& operator=(const GlobalsAside&) = delete;

private:
    std::int32_t counter_;
    std::int32_t ticksPerCall_;
    std::int32_t originalTicks_;
    platform::InterruptHandler oldTimerHandler_;
    int alku_;
    std::unique_ptr<LineTab> lineTab_;
};

// Proves, the machine in virtual time: called from prove alone.
Proofs proveInVirtualTime(std::string_view replays, const std::optional<std::string_view>& table);

}  // namespace

bool Proofs::allOk() const {
    // A file with no replays, no error and no unproven entry counts as ok, since the loop then
    // finds nothing to refuse.
    if (!error.empty() || !unproven.empty()) return false;
    for (const Proof& proof : replays) {
        if (!proof.ok) return false;
    }
    return true;
}

// Only a reference is kept, so the replay must outlive the playback.
Playback::Playback(const Replay& replay) : replay_(replay) {}

void Playback::fail(std::string reason) {
    // The first reason wins, because later faults mostly follow from it. The reason is also the
    // failure flag that failed() tests, so it must not be an empty text.
    if (reason_.empty()) reason_ = std::move(reason);
}

// Runs at the start of a step and once more from checkEnd, so it describes the step that has just
// finished. At the first call no step is finished, and only the level is written.
void Playback::traceStep() {
    if (game_ == nullptr) return;
    const std::pair<int, int> head{game_->worm.x[0], game_->worm.y[0]};
    if (step_ == 0) {
        trace_ = "level " + std::to_string(replay_.level) + '\n';
    } else {
        const int dx = head.first - headBefore_.first;
        const int dy = head.second - headBefore_.second;
        // The head's move is read from its position and not from the keys, so a key that turns
        // nothing leaves no trace. With the head going from (10, 5) to (10, 6), dx is 0 and dy is
        // 1, which gives "down".
        trace_ += dx > 0 ? "right\n" : dx < 0 ? "left\n" : dy > 0 ? "down\n" : dy < 0 ? "up\n" : "blocked\n";
        // A step places at most one food: the one it ate.
        if (second_ != secondsBefore_) {
            trace_ += "food " + std::to_string(game_->ruokax) + ' ' + std::to_string(game_->ruokay) + '\n';
        }
    }
    // Both are updated at the first call too, so a second read before the first step is counted
    // here without a food line.
    headBefore_ = head;
    secondsBefore_ = second_;
}

void Playback::stepStarts() {
    // This must come before the count goes up: traceStep takes a step_ of 0 to mean that nothing
    // has been played yet.
    traceStep();
    ++step_;
    beforeStep();
    if (step_ > replay_.steps) {
        // Steps count from 1, so a replay of 900 steps fails when step 901 starts.
        fail("the game goes on after its last step");
    } else if (resume_ < replay_.resumes.size() && replay_.resumes[resume_].step < step_) {
        // A resume recorded in step 12 and still unused when step 13 starts means that the game
        // ran on without the pause it belongs to.
        fail("a resume where the worm was not paused");
    }
}

bool Playback::resumeDue() const {
    return !failed() && resume_ < replay_.resumes.size() && replay_.resumes[resume_].step == step_;
}

int Playback::resumeKey() {
    if (!resumeDue()) {
        // When an earlier fault made this not due, fail keeps that earlier reason. The Esc is
        // returned so that the caller gets a key in either case.
        fail("the game stops paused");
        return platform::key::kEsc;
    }
    // Remembered for second(), which sets no upper limit on the time between two foods when a
    // pause may lie between them.
    lastResumeStep_ = step_;
    return replay_.resumes[resume_++].code;
}

bool Playback::keyWaiting() {
    // After a fault one Esc is reported as waiting until readKey has handed it out, so a loop that
    // reads while keys wait comes to an end.
    if (failed()) return !escGiven_;
    // Several keys recorded in one step come out one after another in their order. A key of an
    // earlier step that was never read blocks the ones after it, and checkEnd finds it left over.
    return key_ < replay_.keys.size() && replay_.keys[key_].step == step_;
}

int Playback::readKey() {
    if (failed() || key_ >= replay_.keys.size()) {
        escGiven_ = true;
        return platform::key::kEsc;
    }
    // The step is not compared here, so the caller must have asked keyWaiting first.
    return replay_.keys[key_++].code;
}

std::int64_t Playback::second() {
    if (failed()) return 0;
    if (second_ >= replay_.seconds.size()) {
        fail("a food without its second");
        return 0;
    }
    const std::int64_t second = replay_.seconds[second_];
    // The first second has no earlier one to be measured against and is taken as it is.
    if (second_ > 0) {
        const std::int64_t passed = second - replay_.seconds[second_ - 1];
        // The steps between two placements take at least a tick less than
        // their length each; the wall clock may lag the ticks a little.
        const std::int64_t steps = step_ - lastFoodStep_;
        // A step's length in ticks; the limits below count a hundred ticks to a second. With a
        // length of 10 and 50 steps between foods, least is 44550 / 10000 - 1 = 3 and most is
        // (62500 + 9999) / 10000 + 2 = 9 seconds.
        const std::int64_t length = stepTicks(replay_.level);
        const std::int64_t least = steps * (length - 1) * 99 / 10000 - 1;
        // Without a pause between them, the steps take their length, and a
        // quarter more for steps that ran late.
        const std::int64_t most = (steps * length * 125 + 9999) / 10000 + 2;
        // Over a few steps least comes down to -1, which would let a second go back by one, so
        // going backwards has a test of its own.
        if (passed < 0) fail("its food seconds go backwards");
        else if (passed < least) fail("its food seconds run slower than its steps allow");
        else if (lastResumeStep_ < lastFoodStep_ && passed > most) {
            fail("its food seconds run faster than its steps allow");
        }
    }
    ++second_;
    // The next food's span starts at this step. Neither counter moves when the recorded seconds
    // have run out.
    lastFoodStep_ = step_;
    return second;
}

// Call it once, after the game has ended: it adds the last step, which no further stepStarts would
// trace, and then the end line. The tests stand in order, and only the first that fits gives the
// reason.
void Playback::checkEnd(const GameState& game) {
    traceStep();
    trace_ += "end " + std::to_string(game.pisteet) + ' ' + std::to_string(game.ruokax) + ' ' +
              std::to_string(game.ruokay) + '\n';
    if (step_ < replay_.steps) fail("a step after the end");
    else if (key_ < replay_.keys.size()) fail("a key after the end");
    else if (resume_ < replay_.resumes.size()) fail("a resume after the end");
    else if (second_ < replay_.seconds.size()) fail("a second after the end");
    else if (game.pisteet != replay_.score) fail("a wrong score: the game makes " + std::to_string(game.pisteet));
    else if (game.ruokax != replay_.foodX || game.ruokay != replay_.foodY) fail("the food ends elsewhere");
}

void startGame(GameState& game, std::int32_t level, GameTape* tape) {
    // The reset comes first so that it cannot undo the level, the flag and the tape set after it.
    // The game keeps a bare pointer to the tape, which must live as long as the game is played.
    resetForNewGame(game);
    game.vaikeus = level;
    game.peliloppu = false;
    game.tape = tape;
}

bool playGame(GameState& game, Playback& playback) {
    playback.follow(game);
    for (;;) {
        const int ended = peli(game);
        // Tested before the result of peli, because a failed playback stops the game with an Esc
        // and its return value then says nothing about the replay.
        if (playback.failed()) return false;
        if (ended == 1) {
            playback.checkEnd(game);
            return !playback.failed();
        }
        // Paused: a game is only over when it ends, so it must resume here.
        if (!playback.resumeDue()) {
            // Called only for its fault: with no resume due it records that the game stops paused,
            // and the key it returns is dropped.
            playback.resumeKey();
            return false;
        }
        // The due resume is not used up here; the tape still holds it when peli is entered again.
        game.suunta = 0;
    }
}

Proofs prove(std::string_view replays, const std::optional<std::string_view>& table) {
    Proofs proofs;
    // Made before virtual time begins and destroyed after it has ended, so the globals are put
    // back last.
    const GlobalsAside aside;
    platform::runInVirtualTime([&] { proofs = proveInVirtualTime(replays, table); });
    return proofs;
}

Proof proveOnce(const Replay& replay) {
    // Enough for a table's replays and as many candidates again.
    constexpr std::size_t kKept = 32;
    struct Kept {
        std::string sha256;
        Proof proof;
    };
    // A ring of answers: the 33rd different replay overwrites the first. Failed proofs are kept as
    // well. An unused slot has an empty hash, which matches no hex digest.
    static std::array<Kept, kKept> kept;
    static std::size_t next = 0;
    // The key covers the whole encoded replay, so two replays of the same game with different
    // names or seconds are proven separately.
    const std::string text = encodeFile({replay});
    const std::string sha256 = sha256Hex(text);
    for (const Kept& k : kept) {
        if (k.sha256 == sha256) return k.proof;
    }
    Proofs proofs = prove(text);
    Proof proof = proofs.replays.empty() ? Proof{} : std::move(proofs.replays.front());
    // When the encoded replay does not read back there is no proof to return, so the file's error
    // becomes the reason of an empty one.
    if (proofs.replays.empty()) proof.reason = proofs.error;
    kept[next] = {sha256, proof};
    next = (next + 1) % kKept;
    return proof;
}

std::optional<FolderReplays> folderReplays() {
    FolderReplays folder;
    std::string error;
    std::optional<std::string> table = readSmallFile(kScoreFileName, kMaxTableBytes);
    if (!table) return std::nullopt;
    const std::optional<Entries> entries = readTable(*table, error);
    if (!entries) return std::nullopt;
    folder.replays = readFolder();
    // The matches are indexes into folder.replays, so that vector must keep its order afterwards.
    folder.match = matchEntries(*entries, folder.replays);
    return folder;
}

namespace {

Proofs proveInVirtualTime(std::string_view replays, const std::optional<std::string_view>& table) {
    Proofs proofs;
    ReadFile file = read(replays);
    if (!file.error.empty()) {
        proofs.error = file.error;
        return proofs;
    }
    std::optional<Entries> entries;
    if (table) {
        // A table that does not read does not stop the proving. The replays are still played, and
        // those that succeed lose their ok further down, with this error as the reason.
        entries = readTable(*table, proofs.error);
        if (!entries && proofs.error.empty()) proofs.error = "the table does not read";
    }
    // Shared by the replays in file order. After one of 600000 steps, 400000 are left: one that
    // claims 500000 is refused unplayed, while a later one of 300000 still runs.
    std::int64_t budget = kMaxFileSteps;
    std::vector<Replay> wellFormed;
    // Turns an index in wellFormed into one in proofs.replays, which works because each pass of
    // the loop adds exactly one proof, also for a malformed or refused replay. With the second of
    // three malformed, wellFormed's index 1 stands for the file's index 2.
    std::vector<int> wellFormedIndex;
    for (std::size_t i = 0; i < file.replays.size(); ++i) {
        const ReadReplay& read = file.replays[i];
        Proof proof;
        proof.index = static_cast<int>(i) + 1;
        proof.score = read.replay.score;
        proof.level = read.replay.level;
        proof.steps = read.replay.steps;
        proof.version = read.replay.version;
        proof.nameBytes.assign(read.replay.name.begin(), read.replay.name.end());
        if (!read.error.empty()) {
            proof.reason = "malformed: " + read.error;
            proofs.replays.push_back(std::move(proof));
            continue;
        }
        proof.gameSha256 = gameSha256(read.replay);
        // Added before the budget test, so a replay refused for its steps can still be matched to
        // its table entry.
        wellFormed.push_back(read.replay);
        wellFormedIndex.push_back(static_cast<int>(i));
        if (read.replay.steps > budget) {
            proof.reason = "more steps than a file's replays may take together";
            proofs.replays.push_back(std::move(proof));
            continue;
        }
        // A fresh game and playback for each replay, so that nothing carries over from the one
        // before.
        GameState game;
        Playback playback(read.replay);
        startGame(game, read.replay.level, &playback);
        game.drawn = false;
        proof.ok = playGame(game, playback);
        // The steps really started are charged, not those claimed, so a replay that fails early
        // costs little.
        budget -= playback.step();
        if (proof.ok) {
            // The worm ends at its first segment at (0, 0), or at the full length when there is
            // none.
            for (int s = 0; s < kiruluokka::kMaxLength && (game.worm.x[s] != 0 || game.worm.y[s] != 0); ++s) {
                proof.wormAtEnd.emplace_back(game.worm.x[s], game.worm.y[s]);
            }
            proof.foodAtEnd = {game.ruokax, game.ruokay};
            proof.identity = sha256Hex(playback.trace());
        } else {
            proof.reason = playback.reason();
        }
        proofs.replays.push_back(std::move(proof));
    }
    if (table) {
        if (entries) {
            const std::array<int, 10> match = matchEntries(*entries, wellFormed);
            for (int entry = 0; entry < 10; ++entry) {
                // A replay that failed is matched too. Its entry then still counts as unproven,
                // because the test below also asks for ok.
                if (match[entry] >= 0) proofs.replays[wellFormedIndex[match[entry]]].tableEntry = entry + 1;
            }
        }
        for (Proof& proof : proofs.replays) {
            // Only proofs that were ok are changed, so a replay that failed by itself keeps its
            // own reason.
            if (proof.ok && proof.tableEntry == 0) {
                proof.ok = false;
                proof.identity.clear();
                proof.reason = entries ? "it belongs to no entry of the table" : proofs.error;
            }
        }
        if (entries) {
            ScoreTable defaults;
            defaultTable(defaults);
            const Entries ofDefaults = entriesOf(defaults);
            for (int entry = 0; entry < 10; ++entry) {
                const Entry& e = (*entries)[entry];
                bool isDefault = false;
                for (const Entry& d : ofDefaults) {
                    // The place is not compared, so a default entry that newer results have pushed
                    // down still needs no replay.
                    isDefault = isDefault || (d.name == e.name && d.score == e.score && d.level == e.level);
                }
                bool proven = false;
                for (const Proof& proof : proofs.replays)
                    proven = proven || (proof.ok && proof.tableEntry == entry + 1);
                if (!isDefault && !proven) proofs.unproven.push_back({entry + 1, e});
            }
        }
    }
    return proofs;
}

}  // namespace

Entries entriesOf(const ScoreTable& table) {
    Entries entries;
    for (int i = 0; i < 10; ++i) {
        // All eight bytes are copied with their padding and no terminator, so names compare byte
        // for byte and a reader must give the length.
        std::memcpy(entries[i].name.data(), table.nimet[i], 8);
        entries[i].score = table.tulokset[i];
        entries[i].level = table.vaikeudet[i];
    }
    return entries;
}

// The error must be empty on entry: any text in it is taken as a failure below, even when the
// table reads well.
std::optional<Entries> readTable(std::string_view bytes, std::string& error) {
    // Tested before the bytes are copied and parsed, so the size of the input bounds the work.
    if (bytes.size() > kMaxTableBytes) {
        error = "the table is larger than a score file may be";
        return std::nullopt;
    }
    const ScoreFileContents read = readScoreFile(std::string(bytes));
    // A first missing line before the sounds line means that the table's own block is incomplete.
    // This only picks the wording for an altered file.
    const bool blockShort = !read.missingLines.empty() && read.missingLines.front() < kSoundsLine;
    if (read.verdict == Verdict::TooLong) error = "the table has more lines than the game reads";
    else if (read.verdict == Verdict::Altered)
        error = blockShort ? "the table has too few lines" : "the table fails the game's check";
    if (!error.empty()) return std::nullopt;
    return entriesOf(read.table);
}

std::string printableName(std::string_view nameBytes) {
    // Only spaces at the end go; those inside the name stay, and a name of nothing but spaces
    // gives an empty text.
    std::size_t length = nameBytes.size();
    while (length > 0 && nameBytes[length - 1] == ' ') --length;
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        // A plain char may be signed, and a byte from 128 up would then be negative and miss the
        // table. As unsigned, byte 132 gives index 4, which is "ä".
        const auto byte = static_cast<unsigned char>(nameBytes[i]);
        if (byte >= 128) {
            out += kUpperHalf[byte - 128];
        } else if (byte < 32 || byte == 127) {
            // An escape takes four characters and the terminator, so it fits. A zero byte is
            // written this way as well and cannot cut the line short.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string proofLine(const Proof& proof) {
    std::string line = std::to_string(proof.index) + ' ' + std::to_string(proof.score) + ' ' +
                       std::to_string(proof.level) + ' ' + std::to_string(proof.steps) + ' ';
    // The version matters only for a proof that is ok; a failed one gives its reason whatever its
    // version.
    line += !proof.ok           ? "does not replay: " + proof.reason
            : proof.version < 2 ? "ok (a version 1 replay: its name is not proven)"
                                : "ok";
    return line + " \"" + printableName(proof.nameBytes) + '"';
}

std::string unprovenLine(const Unproven& unproven) {
    // The entry number already counts from 1 and is printed as it is. The name goes in with an
    // explicit length of 8, as its bytes have no terminator.
    return "entry " + std::to_string(unproven.entry) + ' ' + std::to_string(unproven.what.score) + ' ' +
           std::to_string(unproven.what.level) + " has no replay that proves it \"" +
           printableName(std::string_view(unproven.what.name.data(), 8)) + '"';
}

}  // namespace replay
