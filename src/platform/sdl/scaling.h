// Where the picture goes in the window. The picture is shown at 4:3, as a
// VGA monitor showed both its 320 x 200 graphics and its 640 x 400 text, in
// the largest such area that fits, centred. It gets there in two steps: each
// axis is enlarged by a whole number with nearest-neighbour sampling, so
// every source pixel becomes the same block, then one smooth step reaches
// the area's exact size and only the blocks' edges are blended.
#pragma once

namespace sdl {

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Area&, const Area&) = default;
};

constexpr Area fitFourByThree(int outputWidth, int outputHeight) {
    Area area;
    if (outputWidth * 3 <= outputHeight * 4) {
        area.width = outputWidth;
        area.height = outputWidth * 3 / 4;
    } else {
        area.width = outputHeight * 4 / 3;
        area.height = outputHeight;
    }
    area.x = (outputWidth - area.width) / 2;
    area.y = (outputHeight - area.height) / 2;
    return area;
}

// The largest whole enlargement of a source axis that does not pass the
// area; an area smaller than the source is reached by the smooth step alone.
constexpr int wholeMultiple(int source, int area) { return area >= source ? area / source : 1; }

// The first window: the largest whole multiple of 320 x 240 that leaves a
// tenth of the usable desktop free in both directions, at least 320 x 240.
constexpr int firstWindowScale(int usableWidth, int usableHeight) {
    const int byWidth = usableWidth * 9 / 10 / 320;
    const int byHeight = usableHeight * 9 / 10 / 240;
    const int scale = byWidth < byHeight ? byWidth : byHeight;
    return scale < 1 ? 1 : scale;
}

}  // namespace sdl
