// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game's window: its renderer, the two-step scaling to 4:3 and full screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/sdl/scaling.h"

namespace sdl {

class Display {
public:
    // Opens the window hidden at its first size, with the renderer that
    // suits the machine; error says why it could not.
    bool open(std::string& error);
    void close();
    // Shows width x height pixels (0xAARRGGBB) at 4:3 in the largest area
    // that fits the window, the rest black. Only the pixels in `changed`
    // differ from the picture shown last, which is all the display converts,
    // scales and sends; a new size of picture or window shows it whole.
    void show(const std::uint32_t* pixels, int width, int height, std::span<const platform::Rect> changed);
    void toggleFullScreen();
    // Nothing of the window can be seen, so drawing can wait.
    bool hidden() const;

private:
    bool createWindow(std::string& error);
    bool createRenderer(std::string& error);
    bool fitTexture(SDL_Texture*& texture, int& width, int& height, int wantedWidth, int wantedHeight, int access,
                    Uint32 format = SDL_PIXELFORMAT_ARGB8888);
    void showWithRenderer(const std::uint32_t* pixels, int width, int height, std::span<const platform::Rect> changed);
    void showOnSurface(const std::uint32_t* pixels, int width, int height, std::span<const platform::Rect> changed);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* source_ = nullptr;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    SDL_Texture* enlarged_ = nullptr;
    int enlargedWidth_ = 0;
    int enlargedHeight_ = 0;
    // Without a renderer (no GPU) the game scales the picture itself, in one
    // pass, onto the window's surface.
    SDL_Surface* surface_ = nullptr;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    std::vector<std::uint32_t> scaled_;
    int plannedWidth_ = 0;
    int plannedHeight_ = 0;
    std::vector<Blend> columns_;
    std::vector<Blend> rows_;
    std::vector<std::uint32_t> spread_;
    // The window's parts drawn in one show, kept for their room.
    std::vector<SDL_Rect> updates_;
};

}  // namespace sdl
