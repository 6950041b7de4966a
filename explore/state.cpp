/*
 * Gives each view its width and name; a value outside the enum gets 320 and "program".
 */
#include "explore/state.h"

namespace explore {

int PictureWidth(View view) { return view == View::Split ? 640 : 320; }

const char* ViewName(View view) {
  switch (view) {
    case View::Program: return "program";
    case View::Exact: return "exact";
    case View::Heat: return "heat";
    case View::Split: return "split";
  }
  return "program";
}

}  // namespace explore
