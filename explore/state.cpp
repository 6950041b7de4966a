/*
 * Gives each view its picture's size and its name, the name also being the word that options and
 * status lines use.
 */
#include "explore/state.h"

#include "explore/all_view.h"

namespace explore {

int PictureWidth(View view) {
  if (view == View::All) return kAllWidth;
  return view == View::Split ? 640 : 320;
}

int PictureHeight(View view) { return view == View::All ? kAllHeight : kPictureHeight; }

const char* ViewName(View view) {
  switch (view) {
    case View::Program: return "program";
    case View::Exact: return "exact";
    case View::Heat: return "heat";
    case View::Split: return "split";
    case View::All: return "all";
  }
  // Reached only by a value outside the enumerators above.
  return "program";
}

}  // namespace explore
