/*
 * Adds to a composed picture what belongs to the display alone. The row of the state's view
 * decides the layout, and so where a mark is repeated and whether a legend is due. Both marking
 * functions take the pinned pixel before the probed one and do nothing when neither is set.
 */
#include "explore/shown.h"

#include <algorithm>
#include <optional>

#include "compare/heat.h"
#include "explore/all_view.h"

namespace explore {

void MarkInspected(const State& state, Picture* picture) {
  const std::optional<Pixel> pixel = state.pinned ? state.pinned : state.probe;
  if (!pixel) return;
  // A pixel on the split's right half stands for the same frame pixel as on the left: x 500
  // becomes 180.
  const int x = pixel->x % 320, y = pixel->y;
  switch (Row(state.view).layout) {
    case Layout::Tiles:
      for (int tile = 0; tile < kTileCount; ++tile) MarkPixel(picture, TileLeft(tile) + x, TileTop(tile) + y);
      break;
    case Layout::Frames:
      if (Row(state.view).beside) MarkPixel(picture, x + 320, y);
      MarkPixel(picture, x, y);
      break;
  }
}

void MarkInspectedDetail(const State& state, const DetailPlace& place, Picture* detail) {
  const std::optional<Pixel> pixel = state.pinned ? state.pinned : state.probe;
  if (!pixel) return;
  const int x = pixel->x % 320, y = pixel->y;
  const int left = x * place.width / 320, top = y * place.height / 200;
  // At 1280 wide, x 10 covers columns 40 to 43. At 160 wide, x 0 would end at 0 and cover nothing,
  // so the block is kept at least one pixel wide and high.
  const int right = std::max((x + 1) * place.width / 320, left + 1);
  const int bottom = std::max((y + 1) * place.height / 200, top + 1);
  MarkBlock(detail, left, top, right - left, bottom - top);
}

bool ShowsHeat(const State& state) {
  const ViewRow& row = Row(state.view);
  switch (row.layout) {
    case Layout::Frames: return row.frame == Shown::Heat || row.beside == Shown::Heat;
    case Layout::Tiles: return state.heatTiles;
  }
  return false;
}

void AddHeatLegend(const State& state, Picture* picture) {
  if (!ShowsHeat(state)) return;
  constexpr draw::Rgb kBackground{24, 24, 24}, kText{230, 230, 230}, kCaption{160, 160, 170};
  const size_t top = size_t(picture->height);
  picture->height += kLegendHeight;
  // The width stays the same, so growing the buffer keeps the old rows in place and adds the new
  // ones from `top`, the height read before it was raised.
  picture->rgb.resize(size_t(picture->width) * picture->height * 3);
  for (size_t p = top * picture->width * 3; p < picture->rgb.size(); p += 3) {
    picture->rgb[p] = kBackground.r;
    picture->rgb[p + 1] = kBackground.g;
    picture->rgb[p + 2] = kBackground.b;
  }
  const int left = Row(state.view).layout == Layout::Tiles ? TileLeft(0) : 0;
  compare::DrawHeatScale(draw::RgbView(*picture), left, int(top) + 4, kText, kCaption);
}

}  // namespace explore
