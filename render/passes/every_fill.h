// A pass's table of frame passes, one for every row of kFills
// (render/fill.h), in the rows' order: each pass instantiates its drawing
// for every fill from the fill's row, so no fill goes without it.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "render/fill.h"

namespace render {

// {make(fill) for each fill}, the fill handed over as a constant:
// decltype(fill)::value.
template <typename Make>
constexpr auto ForEveryFill(Make make) {
  return [&]<size_t... k>(std::index_sequence<k...>) {
    return std::array{make(std::integral_constant<BlockFill, BlockFill(k)>{})...};
  }(std::make_index_sequence<kFills.size()>{});
}

}  // namespace render
