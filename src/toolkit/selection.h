// Text that crosses to and from other programs through the CLIPBOARD and
// PRIMARY selections, in UTF-8 and with every character whole.
//
// Reading asks for UTF8_STRING first and falls back to STRING and TEXT
// (widgets.h's clipboard_get and selection_get). Serving offers
// UTF8_STRING, STRING (Latin-1, as the type requires) and TEXT (answered
// in UTF-8), the types Tk's own widgets serve and TEXT for older clients.
//
// Main thread only. Tk errors are thrown as tk::TclError.
#ifndef QV_TOOLKIT_SELECTION_H_
#define QV_TOOLKIT_SELECTION_H_

#include <functional>
#include <string>

#include "toolkit/widget.h"

namespace tk {

// Makes `w` answer for `selection` ("PRIMARY", "CLIPBOARD") with the
// logical text `text` gives at the time of each request, while `w` owns
// it. The handler lives as long as the window.
void serve_selection(const Widget& w, const std::string& selection,
                     std::function<std::u32string()> text);

// Answers Tk 8.6's successive requests to a `selection handle` command
// for one text (on X11 and Windows alike). Tk gives `offset`, the
// characters it has taken so far in its own units (a character beyond
// the BMP is two, a surrogate pair), and `max_bytes`, the room it has.
// The answer is standard UTF-8 from there (for Tcl byte for byte,
// call_with_utf8), at least `max_bytes` long unless the text ends first:
// Tk cuts it at `max_bytes` and keeps the cut character's bytes for the
// next piece, while a shorter answer would end the transfer. Tk counts a
// four-byte character cut after its first byte as its first half only;
// the next answer starts with the three bytes it lacks, which Tk then
// counts as three characters: its later offsets run two ahead, and the
// pieces keep count of that until a request from offset 0 starts anew.
// `text` is asked at the start of each transfer; its pieces all come
// from that text, each found from where the last one ended.
class SelectionPieces {
 public:
  std::string answer(const std::function<std::u32string()>& text, int offset,
                     int max_bytes);

 private:
  std::u32string text_;
  bool taken_ = false;
  int ahead_ = 0;
  std::size_t index_ = 0;  // text_[index_] starts at Tk unit units_
  int units_ = 0;
};

}  // namespace tk

#endif  // QV_TOOLKIT_SELECTION_H_
