// The platform calls in the page. The game runs on the page's one thread:
// timer interrupts are delivered inside the platform calls, one handler call
// per interrupt that has fallen due by the monotonic clock, and every wait
// sleeps in the page until the next interrupt, retrace or blink falls due or
// a key arrives.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <vector>

#include "platform/common/console.h"
#include "platform/common/console_render.h"
#include "platform/platform.h"
#include "platform/web/keys.h"
#include "platform/web/machine.h"
#include "platform/web/page.h"

namespace web {
namespace {

// Keeps the screen, palette, text console, timer and key queue in one Machine, which the platform
// functions change. The key calls, the waits and present go through catchUp, which queues keys,
// runs due timer handlers and then redraws the canvas if it is out of date. Palette and console
// writes only mark the canvas stale, so a later refresh shows them. startMachine has to run first,
// as retraces and blinks count from its origin.
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
// A VGA text screen's blink: on and off about every 270 ms.
constexpr std::int64_t kBlinkHalfPeriodNs = 270000000;

// Interrupts counted from the moment the divisor was set, so late wake-ups
// never make the timer drift.
class InterruptSchedule {
public:
    // A divisor of 0 stands for 65536, as on the PC's timer chip. Interrupts that were due but
    // undelivered are forgotten.
    void restart(std::int64_t nowNs, std::uint16_t divisor) {
        startNs_ = nowNs;
        period_ = divisor == 0 ? 65536 : divisor;
        delivered_ = 0;
    }
    bool due(std::int64_t nowNs) const { return nowNs >= nextDueNs(); }
    void markDelivered() { ++delivered_; }
    std::int64_t nextDueNs() const {
        // Computed from the start and not from the last interrupt, so rounding up never adds up.
        // At period 65536 the product outgrows 64 bits after about 140,000 interrupts, hence the
        // 128.
        const __int128 clocks = static_cast<__int128>(delivered_ + 1) * period_ * kNanosecondsPerSecond;
        return startNs_ + static_cast<std::int64_t>((clocks + platform::kTimerInputHz - 1) / platform::kTimerInputHz);
    }

private:
    std::int64_t startNs_ = 0;
    std::int64_t period_ = 65536;
    std::int64_t delivered_ = 0;
};

struct Machine {
    std::int64_t originNs = 0;

    bool graphics = false;
    std::uint8_t frame[platform::kFrameBytes] = {};
    std::uint8_t palette[platform::kPaletteBytes] = {};
    // What the canvas shows: the frame it was drawn from, whether it shows the
    // palette as it is, and its pixels.
    std::uint8_t shownFrame[platform::kFrameBytes] = {};
    // Cleared by a palette change, which can recolour pixels whose index in the frame stays the
    // same.
    bool paletteShown = false;
    bool canvasIsText = false;
    // False once the console has changed since it was last drawn.
    bool textShown = false;
    std::vector<std::uint8_t> rgba;

    platform::TextConsole console;
    // The result of anyCellBlinks at the last write, so refresh and sleep need not scan the cells.
    bool consoleBlinks = false;
    bool blinkShown = true;
    std::vector<std::uint8_t> rgb;

    InterruptSchedule schedule;
    // Kept as it was given, so timerDivisor returns 0 where the schedule counts 65536.
    std::uint16_t divisor = 0;
    platform::InterruptHandler handler = platform::systemClock;
    std::int64_t systemClockTicks = 0;
    bool delivering = false;

    std::deque<int> keys;

    platform::QuitHook quitHook = nullptr;
    bool stopping = false;
};

Machine machine;

// At 100 ms the quotient is 0 and the characters show; at 300 ms it is 1 and they are hidden.
bool blinkVisible(std::int64_t nowNs) { return (nowNs - machine.originNs) / kBlinkHalfPeriodNs % 2 == 0; }

// Strictly after nowNs: 300 ms after the origin gives 540 ms, and so does 270 ms.
std::int64_t nextBlinkNs(std::int64_t nowNs) {
    return machine.originNs + ((nowNs - machine.originNs) / kBlinkHalfPeriodNs + 1) * kBlinkHalfPeriodNs;
}

std::int64_t nextRetraceNs(std::int64_t nowNs) {
    const std::int64_t elapsed = nowNs - machine.originNs;
    // The + 1 makes the retrace a later one even when nowNs falls exactly on a retrace. The
    // division below rounds up, or the result passed back in could yield the same retrace again.
    const std::int64_t next = elapsed * platform::kRetraceHz / kNanosecondsPerSecond + 1;
    return machine.originNs + (next * kNanosecondsPerSecond + platform::kRetraceHz - 1) / platform::kRetraceHz;
}

constexpr std::uint8_t expandComponent(std::uint8_t component) {
    // Repeats the top two of the six bits at the bottom, so the range is filled: 0 stays 0, 32
    // becomes 130 and 63 becomes 255.
    const auto c = static_cast<std::uint8_t>(component & 63);
    return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

bool anyCellBlinks() {
    for (int row = 0; row < platform::TextConsole::kRows; ++row) {
        for (int column = 0; column < platform::TextConsole::kColumns; ++column) {
            if ((machine.console.cell(column, row).attribute & 0x80) != 0) return true;
        }
    }
    return false;
}

// The smallest rectangle holding every pixel that differs from what the
// canvas shows; false when none does.
bool changedRectangle(int& left, int& top, int& right, int& bottom) {
    // right and bottom are exclusive: if only pixels 10 and 20 of row 5 differ, the result is left
    // 10, right 21, top 5, bottom 6. The starting values let the first differing row set both
    // sides.
    left = platform::kWidth;
    right = 0;
    top = -1;
    for (int y = 0; y < platform::kHeight; ++y) {
        const std::uint8_t* now = machine.frame + y * platform::kWidth;
        const std::uint8_t* shown = machine.shownFrame + y * platform::kWidth;
        if (std::memcmp(now, shown, platform::kWidth) == 0) continue;
        if (top < 0) top = y;
        bottom = y + 1;
        // The memcmp found a difference in this row, so both scans stop inside it without a bounds
        // check.
        int first = 0;
        while (now[first] == shown[first]) ++first;
        int last = platform::kWidth;
        while (now[last - 1] == shown[last - 1]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top >= 0;
}

void showGraphics() {
    int left = 0, top = 0, right = platform::kWidth, bottom = platform::kHeight;
    // After text, shownFrame no longer describes the canvas and rgba holds console pixels, so
    // comparing frames would miss what must be redrawn.
    const bool whole = !machine.paletteShown || machine.canvasIsText;
    if (!whole && !changedRectangle(left, top, right, bottom)) return;
    std::uint8_t colours[256][4];
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) colours[i][c] = expandComponent(machine.palette[i * 3 + c]);
        colours[i][3] = 255;
    }
    machine.rgba.resize(platform::kFrameBytes * 4);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const int at = y * platform::kWidth + x;
            std::memcpy(machine.rgba.data() + at * 4, colours[machine.frame[at]], 4);
        }
    }
    show(machine.rgba.data(), platform::kWidth, platform::kHeight, left, top, right - left, bottom - top);
    // Copying the whole frame is right after a partial drawing too, since outside the rectangle
    // the two were already equal.
    std::memcpy(machine.shownFrame, machine.frame, platform::kFrameBytes);
    machine.paletteShown = true;
    machine.canvasIsText = false;
}

void showText(bool blinkVisible) {
    constexpr int kPixels = platform::kConsolePixelWidth * platform::kConsolePixelHeight;
    machine.rgb.resize(kPixels * 3);
    platform::renderConsole(machine.console, blinkVisible, machine.rgb.data());
    machine.rgba.resize(kPixels * 4);
    for (int i = 0; i < kPixels; ++i) {
        std::memcpy(machine.rgba.data() + i * 4, machine.rgb.data() + i * 3, 3);
        machine.rgba[i * 4 + 3] = 255;
    }
    show(machine.rgba.data(), platform::kConsolePixelWidth, platform::kConsolePixelHeight, 0, 0,
         platform::kConsolePixelWidth, platform::kConsolePixelHeight);
    machine.canvasIsText = true;
    machine.textShown = true;
    machine.blinkShown = blinkVisible;
}

// Makes the canvas show the machine's display as it is now.
void refresh() {
    if (machine.graphics) {
        showGraphics();
        return;
    }
    // Without blinking cells this stays true, so the passing of time alone causes no redraw.
    const bool visible = !machine.consoleBlinks || blinkVisible(nowNs());
    if (!machine.textShown || !machine.canvasIsText || visible != machine.blinkShown) showText(visible);
}

// The run ends as the orderly quit would, without its screens.
void keepWhatMatters() {
    if (machine.stopping) return;
    // Set before the hook runs, so the hook is called at most once.
    machine.stopping = true;
    if (machine.quitHook != nullptr) machine.quitHook();
}

// Takes every key the page holds; true when there was one.
bool pumpKeys() {
    bool any = false;
    while (const std::optional<std::string> key = takeKey()) {
        const KeyCodes codes = pageKeyCodes(*key);
        // One key may queue several codes, which readKey then returns one per call.
        for (int i = 0; i < codes.count; ++i) machine.keys.push_back(codes.codes[i]);
        // Also set for a key without codes, so such a key ends waitForEvent but not readKey.
        any = true;
    }
    return any;
}

std::int64_t deliverInterrupts() {
    // A handler may itself make a platform call that catches up; this keeps it from being entered
    // again while it runs.
    if (machine.delivering) return 0;
    machine.delivering = true;
    std::int64_t delivered = 0;
    // Read once, so slow handlers cannot keep the loop going; what falls due meanwhile is left for
    // the next call.
    const std::int64_t now = nowNs();
    while (machine.schedule.due(now)) {
        // Counted before the handler runs, as the handler may set a new divisor. Counting
        // afterwards would charge this interrupt to the restarted schedule and lose its first one.
        machine.schedule.markDelivered();
        machine.handler();
        ++delivered;
    }
    machine.delivering = false;
    return delivered;
}

// Brings the machine up to now; true when a key came or an interrupt fell due.
bool catchUp() {
    bool happened = pumpKeys();
    if (deliverInterrupts() > 0) happened = true;
    // Last, so that what the handlers changed is shown in the same call.
    refresh();
    return happened;
}

// Sleeps until the deadline, the next key or the text screen's next blink.
void sleep(std::optional<std::int64_t> deadlineNs) {
    // The blink has to be redrawn even when the caller's deadline is later or there is none.
    if (!machine.graphics && machine.consoleBlinks) {
        const std::int64_t blink = nextBlinkNs(nowNs());
        if (!deadlineNs || blink < *deadlineNs) deadlineNs = blink;
    }
    sleepUntil(deadlineNs);
}

}  // namespace

void startMachine() {
    machine.originNs = nowNs();
    machine.schedule.restart(machine.originNs, 0);
}

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void dodiruda_page_closing() { web::keepWhatMatters(); }

namespace platform {

using web::machine;

// If the canvas held text, the next refresh draws the stored frame whole, even before a new
// present.
void setGraphicsMode() { machine.graphics = true; }

void setTextMode() {
    machine.graphics = false;
    machine.console.clear();
    machine.consoleBlinks = false;
    machine.textShown = false;
}

void present(const std::uint8_t* frame) {
    // Copied because later refreshes may draw it again, after a palette change for instance, when
    // the caller may have reused its buffer.
    std::memcpy(machine.frame, frame, kFrameBytes);
    web::catchUp();
}

void setPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The index wraps at 256, so 256 writes entry 0.
    std::uint8_t* entry = machine.palette + (index & 0xFF) * 3;
    entry[0] = red & 63;
    entry[1] = green & 63;
    entry[2] = blue & 63;
    machine.paletteShown = false;
}

void setPalette(const std::uint8_t* components768) {
    for (int i = 0; i < kPaletteBytes; ++i) machine.palette[i] = components768[i] & 63;
    machine.paletteShown = false;
}

void waitRetrace() {
    // Fixed before catching up, so time spent in handlers cannot push the target to a later
    // retrace.
    const std::int64_t retrace = web::nextRetraceNs(web::nowNs());
    for (;;) {
        web::catchUp();
        if (web::nowNs() >= retrace) return;
        // Asked anew on each turn, as a handler may have changed the divisor.
        const std::int64_t interrupt = machine.schedule.nextDueNs();
        web::sleep(interrupt < retrace ? interrupt : retrace);
    }
}

void setTimerDivisor(std::uint16_t divisor) {
    machine.divisor = divisor;
    machine.schedule.restart(web::nowNs(), divisor);
}
std::uint16_t timerDivisor() { return machine.divisor; }
InterruptHandler timerHandler() { return machine.handler; }
// Null puts systemClock back, so deliverInterrupts can call the handler without a check.
void setTimerHandler(InterruptHandler handler) { machine.handler = handler != nullptr ? handler : systemClock; }
void systemClock() { ++machine.systemClockTicks; }
std::int64_t systemClockTicks() { return machine.systemClockTicks; }
void acknowledgeInterrupt() {}

void waitForEvent() {
    bool happened = web::catchUp();
    // Waking for a blink redraws the text but counts as no event, so the wait goes on.
    while (!happened) {
        web::sleep(machine.schedule.nextDueNs());
        happened = web::catchUp();
    }
}

bool keyWaiting() {
    // Catching up here lets a game that only polls for keys still get its interrupts and its
    // drawing.
    web::catchUp();
    return !machine.keys.empty();
}

int readKey() {
    for (;;) {
        web::catchUp();
        if (!machine.keys.empty()) break;
        web::sleep(std::nullopt);
    }
    const int code = machine.keys.front();
    machine.keys.pop_front();
    return code;
}

void sound(int hz) { web::tone(hz); }

void textColor(int colour) { machine.console.setColour(colour); }

void consoleWrite(std::string_view cp437) {
    machine.console.write(cp437);
    machine.consoleBlinks = web::anyCellBlinks();
    // Drawing is left to the next refresh, so several writes in a row cost one drawing.
    machine.textShown = false;
}

void fileWritten() { web::saveFolder(); }

std::int64_t wallClockSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void exitProgram(int status) {
    // With the handler and divisor back at their defaults, refresh and not catchUp shows any text
    // still undrawn, so no handler runs and no keys are taken this late.
    machine.divisor = 0;
    machine.handler = systemClock;
    web::tone(0);
    std::fflush(stdout);
    web::refresh();
    web::runEnded(status);
    emscripten_force_exit(status);
    __builtin_unreachable();
}

void setQuitHook(QuitHook hook) { machine.quitHook = hook; }

}  // namespace platform
