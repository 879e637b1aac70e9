// The colour translation: light colours in option lists become the dark
// palette as they pass to Tk. Windows marked raw_colors (theme/marks.h;
// and everything in them) are left alone.
//
// Main thread only (reads widget records). Never fails.
#ifndef QV_THEME_TRANSLATE_H_
#define QV_THEME_TRANSLATE_H_

#include "toolkit/value.h"
#include "toolkit/widget.h"

namespace theme {}  // namespace theme

#endif  // QV_THEME_TRANSLATE_H_
