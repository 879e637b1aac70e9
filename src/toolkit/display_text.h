// Right-to-left display on platforms whose Tk draws text in stored order
// with unjoined letters (X11): texts the user does not edit are shaped
// (Arabic presentation forms, lam-alef ligatures) and put into visual
// order with FriBidi before Tk sees them. Reading a text back through the
// toolkit layer gives the logical text that was set, so the program never
// sees a transformed string.
//
// Main thread only. Never fails: text FriBidi cannot take is shown as is.
#ifndef QV_TOOLKIT_DISPLAY_TEXT_H_
#define QV_TOOLKIT_DISPLAY_TEXT_H_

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
// Remembers the pair for to_logical.
std::string to_visual(const std::string& logical);

// The logical text that `shown` was made from, or `shown` itself when it
// was never transformed.
std::string to_logical(const std::string& shown);

// Remembers that `shown` displays `logical` (for texts built from several
// transformed lines, such as wrapped labels).
void remember_visual(const std::string& shown, const std::string& logical);

}  // namespace tk

#endif  // QV_TOOLKIT_DISPLAY_TEXT_H_
