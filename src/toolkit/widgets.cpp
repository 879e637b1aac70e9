#include "toolkit/widgets.h"

#include <algorithm>
#include <optional>

#include "platform/utf8.h"
#include "toolkit/access/tree.h"
#include "toolkit/display_text.h"
#include "toolkit/edit/field.h"

namespace tk {
namespace {
std::vector<Value> with_opts(const Widget& w, std::vector<Value> words,
                             const Options& opts) {
  OptionList ol = option_list(w, opts);
  words.insert(words.end(), ol.begin(), ol.end());
  return words;
}
std::vector<int> to_ints(const std::vector<std::string>& items) {
  std::vector<int> out;
  for (const auto& s : items) out.push_back(int_of(s));
  return out;
}

// The logical text behind `shown` in a part of `rec` (display_text.h).
std::string logical_in_parts(const WidgetRecord& rec,
                             const std::string& shown) {
  auto it = rec.shown_items.find(shown);
  return it == rec.shown_items.end() ? shown : it->second;
}

// The logical text of row `index` of `rec` when Tk still shows it as we
// set it.
std::optional<std::string> logical_row(const WidgetRecord& rec,
                                       std::size_t index,
                                       const std::string& shown) {
  if (index < rec.shown_rows.size() && rec.shown_rows[index].shown == shown) {
    return rec.shown_rows[index].logical;
  }
  return std::nullopt;
}

// What an edited text box refuses (widgets.h).
constexpr const char* kNoTags =
    "an edited text box lays its lines out anew: it keeps no tags";
constexpr const char* kNoEmbedded =
    "an edited text box holds only text: no images or windows";

// The Tk index where `index` shows: through the editing layer when the
// box has one.
std::string shown_at(const Text& t, const std::string& index) {
  if (auto f = edit::field_of(t)) return f->shown_index(f->position(index));
  return index;
}
}  // namespace

void Listbox::insert(const std::string& index,
                     const std::vector<std::string>& items) const {
  auto& rows = record()->shown_rows;
  // "index end" is the count: the position a new row takes.
  auto at =
      static_cast<std::size_t>(std::max(0, int_of(call({"index", index}))));
  std::vector<Value> words{"insert", index};
  std::vector<ShownText> shown;
  // Rows are never edited: shown in visual order (display_text.h).
  for (const auto& s : items) {
    shown.push_back(ShownText{to_visual(s), s});
    words.emplace_back(shown.back().shown);
  }
  call(words);
  if (rows.size() < at) rows.resize(at);
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), shown.begin(),
              shown.end());
  access::detail::rows_changed(*record());
}
void Listbox::delete_range(const std::string& first,
                           const std::string& last) const {
  // For delete, "end" is the last row, while "index end" gives the count.
  auto row = [this](const std::string& i) {
    return i == "end" ? size() - 1 : int_of(call({"index", i}));
  };
  int from = row(first);
  int to = row(last);
  call({"delete", first, last});
  auto& rows = record()->shown_rows;
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(rows.size()) - 1);
  if (from <= to) {
    rows.erase(rows.begin() + from, rows.begin() + to + 1);
  }
  access::detail::rows_changed(*record());
}
std::string Listbox::get(int index) const {
  std::string shown = call({"get", index});
  if (index < 0) return shown;
  return logical_row(*record(), static_cast<std::size_t>(index), shown)
      .value_or(shown);
}
int Listbox::size() const { return int_of(call({"size"})); }
std::vector<int> Listbox::curselection() const {
  return to_ints(split_list(call({"curselection"})));
}
void Listbox::selection_set(int index) const {
  call({"selection", "set", index});
}
void Listbox::selection_clear() const {
  call({"selection", "clear", 0, "end"});
}
void Listbox::itemconfigure(int index, const Options& opts) const {
  call(with_opts(*this, {"itemconfigure", index}, opts));
}
std::string Listbox::itemcget(int index, const std::string& option) const {
  return call({"itemcget", index, "-" + option});
}
void Listbox::see(int index) const { call({"see", index}); }

void Text::insert(const std::string& index, const std::string& text,
                  const std::vector<std::string>& tags) const {
  if (auto f = edit::field_of(*this)) {
    if (!tags.empty()) throw TclError(kNoTags);
    f->insert_text(index, text);
    return;
  }
  if (tags.empty()) {
    call({"insert", index, text});
  } else {
    call({"insert", index, text, Value(tags)});
  }
}
std::string Text::get(const std::string& first, const std::string& last) const {
  // A field the user edits holds its display form; the text is its own.
  if (auto f = edit::field_of(*this)) {
    const std::u32string& t = f->model().text();
    const int size = static_cast<int>(t.size());
    const int from = f->position(first), to = f->position(last);
    // Past the text is the line break Tk keeps after the last line.
    const bool newline = from <= size && to > size;
    const int a = std::min(from, size), b = std::min(to, size);
    std::string out =
        b > a ? platform::utf8_encode(t.substr(static_cast<std::size_t>(a),
                                               static_cast<std::size_t>(b - a)))
              : std::string();
    if (newline) out += "\n";
    return out;
  }
  // Text a tool showed through the display transform reads back as set;
  // typed text was never transformed and comes back as it is.
  std::string shown = call({"get", first, last});
  const WidgetRecord& rec = *record();
  if (auto it = rec.shown_items.find(shown); it != rec.shown_items.end()) {
    return it->second;
  }
  // "end" reads the newline Tk keeps after the last line too.
  if (!shown.empty() && shown.back() == '\n') {
    auto it = rec.shown_items.find(shown.substr(0, shown.size() - 1));
    if (it != rec.shown_items.end()) return it->second + "\n";
  }
  return shown;
}
void Text::insert_shown(const std::string& index, const std::string& text,
                        const std::vector<std::string>& tags) const {
  if (edit::field_of(*this)) {
    insert(index, text, tags);
    return;
  }
  std::string shown = to_visual(text);
  insert(index, shown, tags);
  if (shown != text) record()->shown_items[shown] = text;
}
void Text::delete_range(const std::string& first,
                        const std::string& last) const {
  if (auto f = edit::field_of(*this)) {
    if (first == "1.0" && last == "end") {
      f->set_text("");
    } else {
      f->erase(f->position(first), f->position(last));
    }
    return;
  }
  call({"delete", first, last});
  if (index("end-1c") == "1.0") {
    record()->shown_items.clear();
  }
}
void Text::tag_add(const std::string& tag, const std::string& first,
                   const std::string& last) const {
  if (edit::field_of(*this)) throw TclError(kNoTags);
  call({"tag", "add", tag, first, last});
}
void Text::tag_remove(const std::string& tag, const std::string& first,
                      const std::string& last) const {
  if (edit::field_of(*this)) throw TclError(kNoTags);
  call({"tag", "remove", tag, first, last});
}
void Text::tag_configure(const std::string& tag, const Options& opts) const {
  call(with_opts(*this, {"tag", "configure", tag}, opts));
}
std::string Text::tag_cget(const std::string& tag,
                           const std::string& option) const {
  return call({"tag", "cget", tag, "-" + option});
}
std::vector<std::string> Text::tag_names(const std::string& index) const {
  return split_list(call({"tag", "names", shown_at(*this, index)}));
}
std::string Text::index(const std::string& idx) const {
  if (auto f = edit::field_of(*this)) {
    return f->logical_index(f->position(idx));
  }
  return call({"index", idx});
}
void Text::mark_set(const std::string& mark, const std::string& idx) const {
  if (auto f = edit::field_of(*this)) {
    if (mark != "insert") {
      throw TclError("an edited text box keeps no marks but its caret");
    }
    f->move_caret(
        std::min(f->position(idx), static_cast<int>(f->model().text().size())));
    return;
  }
  call({"mark", "set", mark, idx});
}
void Text::see(const std::string& idx) const {
  call({"see", shown_at(*this, idx)});
}
void Text::image_create(const std::string& idx, const Options& opts) const {
  if (edit::field_of(*this)) throw TclError(kNoEmbedded);
  call(with_opts(*this, {"image", "create", idx}, opts));
}
void Text::window_create(const std::string& idx, const Options& opts) const {
  if (edit::field_of(*this)) throw TclError(kNoEmbedded);
  call(with_opts(*this, {"window", "create", idx}, opts));
}

void Text::image_configure(const std::string& idx, const Options& opts) const {
  if (edit::field_of(*this)) throw TclError(kNoEmbedded);
  call(with_opts(*this, {"image", "configure", idx}, opts));
}
void Text::window_configure(const std::string& idx, const Options& opts) const {
  if (edit::field_of(*this)) throw TclError(kNoEmbedded);
  call(with_opts(*this, {"window", "configure", idx}, opts));
}
void Text::on_change(std::function<void()> fn) const {
  edit::attach(*this)->on_change(std::move(fn));
}

void PanedWindow::add(const Widget& pane, const Options& opts) const {
  call(with_opts(*this, {"add", pane}, opts));
}
void PanedWindow::paneconfigure(const Widget& pane, const Options& opts) const {
  call(with_opts(*this, {"paneconfigure", pane}, opts));
}

int Canvas::create_item(const std::string& kind,
                        const std::vector<double>& coords,
                        const Options& opts) const {
  std::vector<Value> words{"create", kind};
  for (double c : coords) words.emplace_back(c);
  return int_of(call(with_opts(*this, std::move(words), opts)));
}
void Canvas::itemconfigure(const std::string& tag_or_id,
                           const Options& opts) const {
  call(with_opts(*this, {"itemconfigure", tag_or_id}, opts));
}
std::string Canvas::itemcget(const std::string& tag_or_id,
                             const std::string& option) const {
  return logical_in_parts(*record(),
                          call({"itemcget", tag_or_id, "-" + option}));
}
void Canvas::delete_items(const std::string& tag_or_id) const {
  call({"delete", tag_or_id});
  if (call({"find", "all"}).empty()) record()->shown_items.clear();
}
void Canvas::move(const std::string& tag_or_id, double dx, double dy) const {
  call({"move", tag_or_id, dx, dy});
}
std::vector<std::string> Canvas::coords(const std::string& tag_or_id) const {
  return split_list(call({"coords", tag_or_id}));
}

void Menu::add(const std::string& kind, const Options& opts) const {
  call(with_opts(*this, {"add", kind}, opts));
}
void Menu::insert(const std::string& index, const std::string& kind,
                  const Options& opts) const {
  call(with_opts(*this, {"insert", index, kind}, opts));
}
void Menu::entryconfigure(const std::string& index, const Options& opts) const {
  call(with_opts(*this, {"entryconfigure", index}, opts));
}
std::string Menu::entrycget(const std::string& index,
                            const std::string& option) const {
  return logical_in_parts(*record(), call({"entrycget", index, "-" + option}));
}
void Menu::delete_range(const std::string& first,
                        const std::string& last) const {
  call({"delete", first, last});
  if (last_index() < 0) record()->shown_items.clear();
}
void Menu::post(int x, int y) const { call({"post", x, y}); }
void Menu::unpost() const { call({"unpost"}); }
void Menu::invoke(const std::string& index) const { call({"invoke", index}); }
int Menu::last_index() const {
  std::string r = call({"index", "end"});
  return r == "none" ? -1 : int_of(r);
}

std::string Combobox::get() const {
  if (auto f = edit::field_of(*this)) return f->text();
  std::string shown = call({"get"});
  const WidgetRecord& rec = *record();
  auto it = rec.shown_options.find("value");
  if (it != rec.shown_options.end() && it->second.shown == shown) {
    return it->second.logical;
  }
  for (const ShownText& row : rec.shown_rows) {
    if (row.shown == shown) return row.logical;
  }
  return shown;
}
void Combobox::set(const std::string& value) const {
  if (auto f = edit::field_of(*this)) {
    f->set_text(value);
    return;
  }
  // A read-only combobox shows its text like a label.
  bool readonly = call({"cget", "-state"}) == "readonly";
  std::string shown = readonly ? to_visual(value) : value;
  call({"set", shown});
  record()->shown_options["value"] = ShownText{shown, value};
}
int Combobox::current() const {
  if (auto f = edit::field_of(*this)) {
    std::vector<std::string> all = values();
    auto it = std::find(all.begin(), all.end(), f->text());
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  }
  return int_of(call({"current"}));
}
void Combobox::current(int index) const { call({"current", index}); }
void Combobox::set_values(const std::vector<std::string>& values) const {
  configure({{"values", Value(values)}});
}
std::vector<std::string> Combobox::values() const {
  std::vector<std::string> out = split_list(cget("values"));
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (auto v = logical_row(*record(), i, out[i])) out[i] = *v;
  }
  return out;
}

std::string Treeview::insert(const std::string& parent,
                             const std::string& index,
                             const Options& opts) const {
  std::string id = call(with_opts(*this, {"insert", parent, index}, opts));
  access::detail::rows_changed(*record());
  return id;
}
void Treeview::item(const std::string& id, const Options& opts) const {
  call(with_opts(*this, {"item", id}, opts));
}
std::string Treeview::item_get(const std::string& id,
                               const std::string& option) const {
  return call({"item", id, "-" + option});
}
void Treeview::delete_items(const std::vector<std::string>& ids) const {
  if (ids.empty()) return;
  call({"delete", Value(ids)});
  if (get_children().empty()) record()->shown_items.clear();
  access::detail::rows_changed(*record());
}
std::vector<std::string> Treeview::get_children(
    const std::string& parent) const {
  return split_list(call({"children", parent}));
}
std::vector<std::string> Treeview::selection() const {
  return split_list(call({"selection"}));
}
void Treeview::selection_set(const std::vector<std::string>& ids) const {
  call({"selection", "set", Value(ids)});
}
void Treeview::heading(const std::string& column, const Options& opts) const {
  call(with_opts(*this, {"heading", column}, opts));
}
void Treeview::column(const std::string& column, const Options& opts) const {
  call(with_opts(*this, {"column", column}, opts));
}
std::string Treeview::set(const std::string& id,
                          const std::string& column) const {
  return logical_in_parts(*record(), call({"set", id, column}));
}
void Treeview::tag_configure(const std::string& tag,
                             const Options& opts) const {
  tree_tag_configure(*this, tag, std::nullopt, opts);
}
std::string Treeview::tag_query(const std::string& tag,
                                const std::string& option) const {
  return tree_tag_configure(*this, tag, option, {});
}

}  // namespace tk
