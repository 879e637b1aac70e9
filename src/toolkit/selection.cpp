#include "toolkit/selection.h"

#include <climits>
#include <memory>

#include "platform/utf8.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace tk {
namespace {

// The types asked for, best first: UTF-8, then Latin-1 (which Tk decodes
// itself), then whatever encoding TEXT comes in.
constexpr const char* kReadTypes[] = {"UTF8_STRING", "STRING", "TEXT"};

std::string get_text(const char* selection) {
  Widget r = root();
  std::string first_error;
  for (const char* type : kReadTypes) {
    try {
      // "selection get" appends Tk's pieces byte for byte; "clipboard get"
      // decodes each piece alone and breaks the character cut between two.
      return call({"selection", "get", "-displayof", r, "-selection", selection,
                   "-type", type});
    } catch (const TclError& e) {
      if (first_error.empty()) first_error = e.what();
    }
  }
  throw TclError(first_error);
}

// Bytes of `c` as Tk counts them in an answer given as standard UTF-8
// (call_with_utf8); NUL goes as Tcl's two-byte form, which ends no
// string.
int utf8_bytes(char32_t c) {
  if (c == 0) return 2;
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

}  // namespace

std::string SelectionPieces::answer(const std::u32string& text, int offset,
                                    int max_bytes) {
  if (offset <= 0) ahead_ = 0;
  const int start = std::max(offset - ahead_, 0);
  std::string out;
  if (max_bytes <= 0) return out;
  std::size_t i = 0;
  int units = 0;
  while (i < text.size() && units < start) {
    units += text[i] > 0xFFFF ? 2 : 1;
    ++i;
  }
  int bytes = 0;
  if (units > start) {
    // Tk took the first byte of text[i - 1] for its first half.
    std::string whole;
    platform::append_utf8(whole, text[i - 1]);
    out.append(whole, 1, std::string::npos);
    bytes = 3;
    ahead_ += 2;
  }
  for (; i < text.size() && bytes < max_bytes; ++i) {
    if (text[i] == 0) {
      out += "\xC0\x80";
    } else {
      platform::append_utf8(out, text[i]);
    }
    bytes += utf8_bytes(text[i]);
  }
  return out;
}

void serve_selection(const Widget& w, const std::string& selection,
                     std::function<std::u32string()> text) {
  auto pieces = std::make_shared<SelectionPieces>();
  const std::string command = register_result_command(
      [text = std::move(text), pieces](const std::vector<std::string>& args) {
        const int offset = args.empty() ? 0 : int_of(args[0]);
        const int max = args.size() < 2 ? INT_MAX : int_of(args[1]);
        return pieces->answer(text(), offset, max);
      },
      /*utf8_result=*/true);
  w.record()->commands.push_back(command);
  // A STRING handler brings a UTF8_STRING one with it in Tk; naming
  // UTF8_STRING after it keeps this one whatever Tk does. The format is
  // the type of the answer: STRING would turn it into Latin-1. TEXT lets
  // the owner choose the encoding: UTF-8.
  call({"selection", "handle", "-selection", selection, "-type", "STRING", w,
        Ref{command}});
  call({"selection", "handle", "-selection", selection, "-type", "UTF8_STRING",
        "-format", "UTF8_STRING", w, Ref{command}});
  call({"selection", "handle", "-selection", selection, "-type", "TEXT",
        "-format", "UTF8_STRING", w, Ref{command}});
}

void serve_listbox_rows(const Widget& w) {
  std::weak_ptr<WidgetRecord> weak = w.record();
  serve_selection(w, "PRIMARY", [weak]() -> std::u32string {
    std::shared_ptr<WidgetRecord> rec = weak.lock();
    if (!rec || !rec->alive) return {};
    Listbox lb(rec);
    std::string rows;
    for (int index : lb.curselection()) {
      if (!rows.empty()) rows.push_back('\n');
      rows += lb.get(index);
    }
    return platform::utf8_decode(rows);
  });
}

namespace {
// `text` for call_with_utf8: NUL in the two-byte form Tcl keeps it in,
// since Tk's clipboard ends its text at a zero byte.
std::string without_nul(const std::string& text) {
  if (text.find('\0') == std::string::npos) return text;
  std::string out;
  for (char c : text) {
    if (c == '\0') {
      out += "\xC0\x80";
    } else {
      out.push_back(c);
    }
  }
  return out;
}
}  // namespace

void clipboard_clear() {
  Widget r = root();
  call({"clipboard", "clear", "-displayof", r});
}

void clipboard_append(const std::string& text) {
  Widget r = root();
  // STRING (with the UTF8_STRING Tk adds for it) and TEXT in UTF-8. "--"
  // keeps a text that begins with a hyphen from being read as an option.
  const std::string bytes = without_nul(text);
  call_with_utf8({"clipboard", "append", "-displayof", r, "--"}, bytes);
  call_with_utf8({"clipboard", "append", "-displayof", r, "-type", "TEXT",
                  "-format", "UTF8_STRING", "--"},
                 bytes);
}

std::string clipboard_get() { return get_text("CLIPBOARD"); }

std::string selection_get() { return get_text("PRIMARY"); }

void selection_clear() {
  Widget r = root();
  call({"selection", "clear", "-displayof", r});
}

}  // namespace tk
