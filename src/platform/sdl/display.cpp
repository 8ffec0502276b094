// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/display.h"

#include <SDL_opengl.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/sdl/icon.h"

namespace sdl {
namespace {

// Opens the game's window and puts each picture on it by one of two paths, chosen once in
// createRenderer. With a GPU, the picture goes into a texture, is enlarged by whole multiples and
// then smoothed to its final size; without one, it is scaled straight onto the window's surface.
// Both paths remember the sizes they last worked with, so a call redraws everything after a size
// change and otherwise handles just the changed rectangles. open must succeed before show has a
// window to draw on, and close returns the object to a state from which open can run again.
constexpr int kFirstWidth = 320;
constexpr int kFirstHeight = 240;

// A render node the user may open means a GPU that can draw the window.
bool gpuAvailable() {
    // With an error code, a missing /dev/dri gives an empty loop instead of an exception, and the
    // answer is false.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string path = entry.path().string();
        // Other entries, such as card0, are passed over. The access check matters because a node
        // can exist while the user lacks the rights to open it.
        if (entry.path().filename().string().starts_with("renderD") && access(path.c_str(), R_OK | W_OK) == 0) {
            return true;
        }
    }
    return false;
}

// An OpenGL renderer whose GL is Mesa's software rasteriser (as under Xvfb
// or on a machine without a driver) costs far more memory and processor
// than SDL's own software renderer for a picture this small.
bool drawsWithSoftwareGl(SDL_Renderer* renderer) {
    // Needs a renderer just created on this thread: glGetString answers for the current GL
    // context, and creating the renderer made one current. Whatever cannot be determined counts as
    // not software, so the renderer is kept.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    // The prefix covers opengl, opengles and opengles2. For other renderers there may be no GL
    // context to ask.
    if (!std::string_view(info.name).starts_with("opengl")) return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    const auto* name = reinterpret_cast<const char*>(getString(GL_RENDERER));
    if (name == nullptr) return false;
    const std::string_view renderer_name(name);
    // The name is searched rather than compared, since Mesa adds details to it, as in "llvmpipe
    // (LLVM ...)".
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (renderer_name.find(software) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

// A failure in createRenderer can leave a window behind, so close runs before returning; it copes
// with whichever members are still null.
bool Display::open(std::string& error) {
    if (!createWindow(error)) return false;
    if (!createRenderer(error)) {
        close();
        return false;
    }
    return true;
}

bool Display::createWindow(std::string& error) {
    // These values stand if SDL cannot report the desktop's usable area, so a scale can still be
    // worked out. A scale of 3 gives a window of 960 x 720.
    SDL_Rect usable{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = firstWindowScale(usable.w, usable.h);
    // The window stays hidden until the first show, which also lets createRenderer replace it
    // unseen. With high DPI allowed, its size in pixels may exceed the size asked for here, so the
    // drawing code asks for the real output size each time.
    window_ = SDL_CreateWindow("Dodiruda", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFirstWidth * scale,
                               kFirstHeight * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kFirstWidth, kFirstHeight);
    // The surface borrows these pixels without copying them, so the vector must outlive it.
    // SDL_SetWindowIcon keeps its own copy, which is why both can go afterwards. A row is 32 * 4 =
    // 128 bytes.
    std::vector<std::uint32_t> icon = iconPixels();
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kIconSize, kIconSize, 32, kIconSize * 4,
                                                                  SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }
    return true;
}

// Ends with either renderer_ set or a window surface to draw on. SDL_RENDER_DRIVER set to
// "software" skips both branches and leads to the surface, as does a machine without a usable GPU.
bool Display::createRenderer(std::string& error) {
    const char* chosen = std::getenv("SDL_RENDER_DRIVER");
    if (chosen != nullptr && std::string_view(chosen) != "software") {
        // A maintainer's choice of renderer, which SDL reads itself.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    } else if (chosen == nullptr && gpuAvailable()) {
        // A render node alone does not prove that GL uses the GPU, so the renderer SDL returns is
        // examined before it is kept.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info;
        const bool software = renderer_ != nullptr &&
                              (drawsWithSoftwareGl(renderer_) || (SDL_GetRendererInfo(renderer_, &info) == 0 &&
                                                                  (info.flags & SDL_RENDERER_SOFTWARE) != 0));
        // The renderer goes before the window it draws on. createWindow sets up the size, minimum
        // size and icon again, and on failure leaves window_ null with error filled in.
        if (software) {
            // The window now belongs to the renderer; a fresh one is drawn on directly.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            if (!createWindow(error)) return false;
        }
    }
    // A renderer that could not be created is no error yet: control falls through to the surface.
    if (renderer_ != nullptr) return true;
    // Without a GPU the game draws on the window's own surface and sends the
    // display only the parts that changed. Without this hint SDL would put
    // that surface on a GL texture, which is what drawing directly avoids.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // This call only proves that a surface can be had. The pointer is not stored, because SDL
    // replaces the surface when the window's size changes; showOnSurface asks for it on each call.
    if (SDL_GetWindowSurface(window_) == nullptr) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

// Textures go first, since destroying the renderer frees them too and would leave these pointers
// dangling. surface_ is merely forgotten: it belongs to the window. Clearing the pointers makes a
// second call harmless, and clearing the sizes makes the next show start afresh.
void Display::close() {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    enlarged_ = nullptr;
    source_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    sourceWidth_ = sourceHeight_ = enlargedWidth_ = enlargedHeight_ = 0;
    plannedWidth_ = plannedHeight_ = 0;
    columns_.clear();
    rows_.clear();
    surface_ = nullptr;
}

// The references are to a texture member and its two size members, which are updated together. A
// matching texture is kept with its contents; otherwise a new one replaces it, and its contents
// must be filled by the caller.
bool Display::fitTexture(SDL_Texture*& texture, int& width, int& height, int wantedWidth, int wantedHeight, int access,
                         Uint32 format) {
    if (texture != nullptr && width == wantedWidth && height == wantedHeight) return true;
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer_, format, access, wantedWidth, wantedHeight);
    // After a failure the sizes are 0 and the texture null, so the next call tries again.
    width = texture != nullptr ? wantedWidth : 0;
    height = texture != nullptr ? wantedHeight : 0;
    if (texture == nullptr) return false;
    // Pixels are copied as they are, without their alpha mixing in what lies beneath.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return true;
}

void Display::show(const std::uint32_t* pixels, int width, int height, std::span<const platform::Rect> changed) {
    if (window_ == nullptr) return;
    // Drawn before it is mapped, the window would open blank: it is shown
    // first, and the expose event that follows draws it again.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) == 0) SDL_ShowWindow(window_);
    if (renderer_ != nullptr) {
        showWithRenderer(pixels, width, height, changed);
    } else {
        showOnSurface(pixels, width, height, changed);
    }
}

void Display::showWithRenderer(const std::uint32_t* pixels, int width, int height,
                               std::span<const platform::Rect> changed) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const platform::Rect area = fitFourByThree(outputWidth, outputHeight);
    if (area.width <= 0 || area.height <= 0) return;
    // Worked out before fitTexture, which overwrites the sizes compared here. A new texture has no
    // earlier picture to patch, so it needs the whole upload.
    const bool fresh = source_ == nullptr || sourceWidth_ != width || sourceHeight_ != height;
    if (!fresh && changed.empty()) return;
    if (!fitTexture(source_, sourceWidth_, sourceHeight_, width, height, SDL_TEXTUREACCESS_STREAMING)) return;
    if (fresh) {
        SDL_UpdateTexture(source_, nullptr, pixels, width * 4);
    } else {
        for (const platform::Rect& rect : changed) {
            const SDL_Rect part{rect.x, rect.y, rect.width, rect.height};
            // The pointer is moved to the rectangle's first pixel while the pitch stays that of a
            // full picture row. In a picture 84 wide, a rectangle at x 8, y 2 starts at pixel 2 *
            // 84 + 8 = 176.
            SDL_UpdateTexture(source_, &part, pixels + static_cast<std::size_t>(rect.y) * width + rect.x, width * 4);
        }
    }
    const int enlargedWidth = width * wholeMultiple(width, area.width);
    const int enlargedHeight = height * wholeMultiple(height, area.height);
    SDL_Texture* picture = source_;
    // At a multiple of 1 both ways this step is skipped. If the texture or the render target
    // cannot be had, picture stays source_ and is smoothed straight to the area.
    if ((enlargedWidth != width || enlargedHeight != height) &&
        fitTexture(enlarged_, enlargedWidth_, enlargedHeight_, enlargedWidth, enlargedHeight,
                   SDL_TEXTUREACCESS_TARGET) &&
        SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
        SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
        // Drawing must return to the window here, or the copy below would land in the enlarged
        // texture.
        SDL_SetRenderTarget(renderer_, nullptr);
        picture = enlarged_;
    }
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    // An area that fills the window leaves no bar to clear.
    if (area.width != outputWidth || area.height != outputHeight) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    const SDL_Rect destination{area.x, area.y, area.width, area.height};
    // The whole picture is drawn even when a single rectangle changed, since SDL does not promise
    // that the back buffer survives a present.
    SDL_RenderCopy(renderer_, picture, nullptr, &destination);
    SDL_RenderPresent(renderer_);
}

void Display::showOnSurface(const std::uint32_t* pixels, int width, int height,
                            std::span<const platform::Rect> changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    const platform::Rect area = fitFourByThree(surface->w, surface->h);
    if (area.width <= 0 || area.height <= 0) return;
    // The pointer alone would not do, as a new surface can get the old one's address; hence the
    // sizes too. The plans' lengths reveal a changed area.
    const bool fresh = surface != surface_ || surfaceWidth_ != surface->w || surfaceHeight_ != surface->h ||
                       plannedWidth_ != width || plannedHeight_ != height ||
                       columns_.size() != static_cast<std::size_t>(area.width) ||
                       rows_.size() != static_cast<std::size_t>(area.height);
    if (fresh) {
        columns_ = blendPlan(width, area.width);
        rows_ = blendPlan(height, area.height);
        // Holds one row per picture row, each as wide as the area: 48 rows for an area 960 wide
        // make 46080 pixels. It lasts between calls, as do the plans.
        spread_.assign(static_cast<std::size_t>(height) * area.width, 0);
        plannedWidth_ = width;
        plannedHeight_ = height;
        surface_ = surface;
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
    }
    // A surface of 0xXXRRGGBB pixels takes the scaled picture as it is;
    // any other is converted from a picture of the area's size.
    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (!direct) scaled_.resize(static_cast<std::size_t>(area.width) * area.height);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    const int bytesPerPixel = surface->format->BytesPerPixel;
    // The offset is in bytes: with y 10, x 40 and a pitch of 5120 it is 10 * 5120 + 40 * 4 =
    // 51360.
    std::uint32_t* out = direct ? reinterpret_cast<std::uint32_t*>(base + area.y * surface->pitch + area.x * 4)
                                : scaled_.data();
    // Counted in pixels, not bytes, because out points to 32-bit pixels.
    const int pitch = direct ? surface->pitch / 4 : area.width;
    std::vector<SDL_Rect>& updates = updates_;
    updates.clear();
    const auto draw = [&](const platform::Rect& part) {
        // The part is in picture pixels, while the returned rectangle is in the area's pixels. The
        // area's own offset is therefore added for the conversion and the update list.
        const platform::Rect touched = scaleRegion(pixels, width, columns_, rows_, spread_.data(), out, pitch, part);
        if (touched.width <= 0 || touched.height <= 0) return;
        if (!direct) {
            SDL_ConvertPixels(touched.width, touched.height, SDL_PIXELFORMAT_ARGB8888,
                              scaled_.data() + static_cast<std::size_t>(touched.y) * area.width + touched.x,
                              area.width * 4, format,
                              base + (area.y + touched.y) * surface->pitch + (area.x + touched.x) * bytesPerPixel,
                              surface->pitch);
        }
        updates.push_back({area.x + touched.x, area.y + touched.y, touched.width, touched.height});
    };
    // A full redraw also blackens the bars, so the one update covers the entire surface and
    // replaces the rectangle that draw added.
    if (fresh || (changed.size() == 1 && changed[0].width == width && changed[0].height == height)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        draw({0, 0, width, height});
        updates.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
    } else {
        for (const platform::Rect& rect : changed) draw(rect);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!updates.empty()) SDL_UpdateWindowSurfaceRects(window_, updates.data(), static_cast<int>(updates.size()));
}

void Display::toggleFullScreen() {
    if (window_ == nullptr) return;
    // The flag is read from the window rather than kept in a member, so it cannot drift from SDL's
    // state.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The game has no use for the mouse; in full screen its pointer only hides the picture.
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

bool Display::hidden() const {
    if (window_ == nullptr) return true;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // A window not yet shown does not count as hidden here; otherwise a caller that waits on this
    // would never reach the show that maps it.
    return (flags & SDL_WINDOW_MINIMIZED) != 0;
}

}  // namespace sdl
