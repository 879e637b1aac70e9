// The display transform of right-to-left text, which Tk cannot show right
// by itself: Tk draws exactly the characters it is given, in stored order
// (on Windows through our patched Tk, see scripts/windows/patches). Texts
// the user does not edit are shaped (Arabic presentation forms, lam-alef
// ligatures) and put into visual order with FriBidi before Tk sees them.
// Each window keeps the logical texts behind what it shows
// (WidgetRecord), so reading a text back through the toolkit layer gives
// the logical text that was set, however long the program runs; the
// program never sees a transformed string.
//
// Main thread only. Never fails: text the transform cannot take is shown
// as is.
#ifndef QV_TOOLKIT_DISPLAY_TEXT_H_
#define QV_TOOLKIT_DISPLAY_TEXT_H_

#include <functional>
#include <string>

namespace tk {

// Whether the transform is on: the platform's default (on where Tk does
// not shape), unless a test switched it.
bool display_transform_enabled();
void set_display_transform(bool on);

// True when `text` holds a right-to-left letter.
bool has_rtl(const std::string& text);

// The visual form of `logical`, line by line (each line is a paragraph
// whose direction comes from its first strong letter). Text without
// right-to-left letters, or with the transform off, comes back unchanged.
std::string to_visual(const std::string& logical);

// The form of `logical` for text the system draws and shapes itself in a
// left-to-right paragraph (Windows' own message box and file choosers):
// the logical text, each line whose first strong letter is right to left
// embedded right to left (RLE ... PDF). Comes back unchanged without
// right-to-left letters.
std::string to_embedded(const std::string& logical);

// Which shown texts of wrapping labels ("label", "ttk::label", "message"
// with a -wraplength) the layer breaks into lines itself before Tk sees
// them, given the widget command and the logical text. The layer above
// sets it (the theme, for right-to-left text); by default Tk wraps every
// text. Consulted only while the transform is on.
using WrapPolicy =
    std::function<bool(const std::string& command, const std::string& text)>;
void set_wrap_policy(WrapPolicy policy);
bool wrapped_by_layer(const std::string& command, const std::string& text);

}  // namespace tk

#endif  // QV_TOOLKIT_DISPLAY_TEXT_H_
