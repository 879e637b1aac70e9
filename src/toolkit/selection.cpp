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

std::string SelectionPieces::answer(const std::function<std::u32string()>& text,
                                    int offset, int max_bytes) {
  if (offset <= 0 || !taken_) {
    // A new transfer: the text as it is now, kept for all its pieces.
    text_ = text();
    taken_ = true;
    ahead_ = 0;
    index_ = 0;
    units_ = 0;
  }
  const int start = std::max(offset - ahead_, 0);
  std::string out;
  if (max_bytes <= 0) return out;
  if (start < units_) {
    index_ = 0;
    units_ = 0;
  }
  // Each piece goes on from where the last one ended.
  while (index_ < text_.size() && units_ < start) {
    units_ += text_[index_] > 0xFFFF ? 2 : 1;
    ++index_;
  }
  std::size_t i = index_;
  int bytes = 0;
  if (units_ > start) {
    // Tk took the first byte of text_[i - 1] for its first half.
    std::string whole;
    platform::append_utf8(whole, text_[i - 1]);
    out.append(whole, 1, std::string::npos);
    bytes = 3;
    ahead_ += 2;
  }
  for (; i < text_.size() && bytes < max_bytes; ++i) {
    if (text_[i] == 0) {
      out += "\xC0\x80";
    } else {
      platform::append_utf8(out, text_[i]);
    }
    bytes += utf8_bytes(text_[i]);
  }
  return out;
}

void serve_selection(const Widget& w, const std::string& selection,
                     std::function<std::u32string()> text) {
  auto shared =
      std::make_shared<std::function<std::u32string()>>(std::move(text));
  // The answer's type (-format): STRING would turn the text into Latin-1;
  // TEXT lets the owner choose the encoding: UTF-8. A STRING handler
  // brings a UTF8_STRING one with it in Tk; naming UTF8_STRING after it
  // keeps ours. Each type has its pieces of its own: one requester may
  // ask for two at once.
  const std::pair<const char*, const char*> types[] = {
      {"STRING", "STRING"},
      {"UTF8_STRING", "UTF8_STRING"},
      {"TEXT", "UTF8_STRING"}};
  for (auto [type, format] : types) {
    auto pieces = std::make_shared<SelectionPieces>();
    const std::string command = register_result_command(
        [shared, pieces](const std::vector<std::string>& args) {
          const int offset = args.empty() ? 0 : int_of(args[0]);
          const int max = args.size() < 2 ? INT_MAX : int_of(args[1]);
          return pieces->answer(*shared, offset, max);
        },
        /*utf8_result=*/true);
    w.record()->commands.push_back(command);
    call({"selection", "handle", "-selection", selection, "-type", type,
          "-format", format, w, Ref{command}});
  }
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
