// What the editing layer's own files (field*.cpp) share beyond field.h;
// nothing else includes this.
//
// Main thread only. Tk errors are thrown as tk::TclError.
#ifndef QV_TOOLKIT_EDIT_FIELD_INTERNAL_H_
#define QV_TOOLKIT_EDIT_FIELD_INTERNAL_H_

#include <string>

#include "toolkit/edit/tk_index.h"

namespace tk::edit {

// The layer's binding tag (field_bindings.cpp).
inline constexpr const char* kEditTag = "QvEdit";
// Modifier bits of Event::state.
inline constexpr unsigned kShift = 1;
// Alt as Tk reports it: Mod1 on X11, its own bit on Windows.
inline constexpr unsigned kAlt = 8 | (1u << 17);

// What the user may put into the text: no control characters but line
// breaks and tabs (in a one-line field, line breaks become spaces).
std::u32string clean(std::u32string s, bool multi);

// Binds the layer's tag, once per interpreter.
void bind_tag();
// The tag that takes the place of class `cls` in a field's binding tags
// (field_bindings.cpp), made once per interpreter.
std::string class_copy_tag(const std::string& cls);

}  // namespace tk::edit

#endif  // QV_TOOLKIT_EDIT_FIELD_INTERNAL_H_
