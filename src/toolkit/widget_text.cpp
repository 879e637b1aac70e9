// The display form of the texts in widget options: what Tk is given, and
// the logical text each record keeps beside it.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit/display_text.h"
#include "toolkit/widget_internal.h"

namespace tk {
namespace detail {

// Widgets whose -text the user never edits: shown in visual order where Tk
// does not do it (display_text.h).
bool shows_text(const std::string& command) {
  static const std::set<std::string> kinds = {
      "label",           "button",           "checkbutton",
      "radiobutton",     "labelframe",       "menubutton",
      "message",         "canvas",           "ttk::label",
      "ttk::button",     "ttk::checkbutton", "ttk::radiobutton",
      "ttk::labelframe", "ttk::menubutton",  "ttk::notebook",
      "ttk::treeview"};
  return kinds.count(command) > 0;
}

bool wraps_text(const std::string& command) {
  return command == "label" || command == "ttk::label" || command == "message";
}

bool readonly_in(const Widget& w, const Options& opts) {
  for (const auto& [name, value] : opts) {
    if (name == "state") return value.is_text() && value.text() == "readonly";
  }
  if (tk::call({"winfo", "exists", w.path()}) != "1") return false;
  return w.call({"cget", "-state"}) == "readonly";
}

// Widgets whose texts belong to their parts (items, entries, cells), not
// to one option of the window.
bool texts_in_parts(const std::string& command) {
  return command == "canvas" || command == "menu" || command == "ttk::treeview";
}

// The visual form of a text that sits in a part of `rec`, remembered there.
std::string shown_in_part(WidgetRecord& rec, const std::string& logical) {
  std::string shown = to_visual(logical);
  if (shown != logical) rec.shown_items[shown] = logical;
  return shown;
}

Value display_list(WidgetRecord& rec, const Value& value, bool rows) {
  if (value.kind() != Value::Kind::kList) return value;
  std::vector<Value> out;
  if (rows) rec.shown_rows.clear();
  for (const Value& v : value.list()) {
    if (!v.is_text()) {
      out.push_back(v);
    } else if (rows) {
      std::string shown = to_visual(v.text());
      rec.shown_rows.push_back(ShownText{shown, v.text()});
      out.emplace_back(std::move(shown));
    } else {
      out.emplace_back(shown_in_part(rec, v.text()));
    }
  }
  return Value(std::move(out));
}

Value display_value(const Widget& w, const std::string& name,
                    const Value& value, const Options& opts) {
  if (!display_transform_enabled()) return value;
  const std::string& cmd = w.widget_command();
  WidgetRecord& rec = *w.record();
  if (name == "text" && value.is_text() && shows_text(cmd)) {
    if (texts_in_parts(cmd)) return Value(shown_in_part(rec, value.text()));
    if (wraps_text(cmd) && wrapped_by_layer(cmd, value.text())) {
      rec.wrap_text = value.text();
    }
    std::string shown = to_visual(value.text());
    rec.shown_options["text"] = ShownText{shown, value.text()};
    return Value(std::move(shown));
  }
  if (name == "label" && value.is_text() && cmd == "menu") {
    return Value(shown_in_part(rec, value.text()));
  }
  if (name == "values" && cmd == "ttk::treeview") {
    return display_list(rec, value, false);
  }
  if (name == "values" && cmd == "ttk::combobox") {
    if (readonly_in(w, opts)) return display_list(rec, value, true);
    rec.shown_rows.clear();  // an editable box keeps what it is given
  }
  return value;
}

// Which texts are wrapped here is the wrap policy's choice
// (display_text.h); how they are broken is here.
void rewrap(const Widget& w) {
  std::optional<std::string> logical = std::move(w.record()->wrap_text);
  w.record()->wrap_text.reset();
  if (!logical) return;
  const std::string& path = w.path();
  std::string length = w.call({"cget", "-wraplength"});
  if (length.empty()) return;  // a themed label without wrapping
  double width = double_of(tk::call({"winfo", "fpixels", path, length}));
  if (width <= 0) return;
  std::string font = w.call({"cget", "-font"});
  if (font.empty()) {
    std::string style = w.call({"cget", "-style"});
    if (style.empty()) style = tk::call({"winfo", "class", path});
    font = tk::call({"ttk::style", "lookup", style, "-font"});
    if (font.empty()) font = tk::call({"ttk::style", "lookup", ".", "-font"});
    if (font.empty()) font = "TkDefaultFont";
  }
  auto fits = [&](const std::string& line) {
    return double_of(tk::call({"font", "measure", font, "-displayof", path,
                               to_visual(line)})) <= width;
  };
  std::string shown;
  std::size_t start = 0;
  while (true) {
    std::size_t end = logical->find('\n', start);
    std::string para = logical->substr(start, end - start);
    std::string line;
    std::size_t pos = 0;
    while (pos <= para.size()) {
      std::size_t space = para.find(' ', pos);
      std::string word = para.substr(pos, space - pos);
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && !fits(candidate)) {
        shown += to_visual(line) + "\n";
        line = word;
      } else {
        line = candidate;
      }
      if (space == std::string::npos) break;
      pos = space + 1;
    }
    shown += to_visual(line);
    if (end == std::string::npos) break;
    shown += "\n";
    start = end + 1;
  }
  tk::call({path, "configure", "-text", shown});
  w.record()->shown_options["text"] = ShownText{shown, *logical};
}

}  // namespace detail
}  // namespace tk
