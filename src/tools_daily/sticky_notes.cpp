#include "tools_daily/sticky_notes.h"

#include <cstdio>
#include <regex>

#include "helpers/text/text.h"
#include "helpers/widgets/page_blocks.h"
#include "platform/platform.h"
#include "theme/marks.h"
#include "toolkit/dialogs.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace tools_daily {

using helpers::Json;
using tk::Options;
using tk::Value;

namespace {

std::string fresh_id() {
  unsigned char bytes[4];
  platform::random_bytes(bytes);
  char out[9];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x", bytes[0], bytes[1],
                bytes[2], bytes[3]);
  return out;
}

bool is_color(const Json& v) {
  static const std::regex pattern("#[0-9a-fA-F]{6}");
  return v.is_string() && std::regex_match(v.get<std::string>(), pattern);
}

bool is_geometry(const Json& v) {
  static const std::regex pattern(R"(\d+x\d+([+-]-?\d+[+-]-?\d+)?)");
  return v.is_string() && std::regex_match(v.get<std::string>(), pattern);
}

// DEFAULT_GEO, a size at 96 DPI, for this screen.
std::string default_geo() {
  return std::to_string(tk::px(260)) + "x" + std::to_string(tk::px(220));
}

}  // namespace

std::string_view StickyNotes::row_view(std::string_view text) {
  std::string_view t = helpers::first_line_of_trimmed(text, 60);
  return t.empty() ? "(فاضية)" : t;
}

std::string StickyNotes::row_text(std::string_view text) {
  return std::string(row_view(text));
}

std::optional<Json> StickyNotes::repair(const Json& record,
                                        std::size_t position, bool& repaired) {
  if (!record.is_object()) {
    repaired = true;
    return std::nullopt;
  }
  Json r = record;
  if (!r.contains("id") || !r["id"].is_string() ||
      r["id"].get<std::string>().empty()) {
    r["id"] = fresh_id();
    repaired = true;
  }
  if (!r.contains("text") || !r["text"].is_string()) {
    const Json& t = r.contains("text") ? r["text"] : Json();
    r["text"] = t.is_null() ? std::string() : t.dump();
    repaired = true;
  }
  if (!is_color(r.contains("color") ? r["color"] : Json())) {
    r["color"] = std::string(COLORS[position % COLORS.size()]);
    repaired = true;
  }
  if (r.contains("geo") && !is_geometry(r["geo"])) {
    r["geo"] = default_geo();
    repaired = true;
  }
  return r;
}

std::string StickyNotes::visible_geometry(
    const std::string& geo, const std::vector<platform::ScreenRect>& screens,
    int screen_width, int screen_height) {
  static const std::regex pattern(R"((\d+)x(\d+)([+-])(-?\d+)([+-])(-?\d+))");
  std::smatch m;
  if (!std::regex_match(geo, m, pattern) || screens.empty()) return geo;
  int w = 0, h = 0, x = 0, y = 0;
  try {
    w = std::stoi(m[1]);
    h = std::stoi(m[2]);
    x = std::stoi(m[4]);
    y = std::stoi(m[6]);
  } catch (const std::out_of_range&) {
    return geo;  // Tk refuses such a geometry itself
  }
  // Wide arithmetic: stored numbers may be anything up to INT_MAX.
  long long left = m[3] == "+" ? x : 0LL + screen_width - w - x;
  long long top = m[5] == "+" ? y : 0LL + screen_height - h - y;
  for (const auto& s : screens) {
    bool overlaps_x = left < 0LL + s.x + s.width && left + w > s.x;
    bool overlaps_y = top < 0LL + s.y + s.height && top + h > s.y;
    if (overlaps_x && overlaps_y) return geo;
  }
  return m[1].str() + "x" + m[2].str();
}

std::vector<platform::ScreenRect> StickyNotes::screens() const {
  std::vector<platform::ScreenRect> rects = platform::monitor_rects();
  if (rects.empty()) {
    rects.push_back(
        {0, 0, lb.winfo_int("screenwidth"), lb.winfo_int("screenheight")});
  }
  return rects;
}

void StickyNotes::build(const tk::Widget& parent) {
  helpers::header(parent, std::string(name),
                  "ملاحظات صغيرة تفضل فوق الشاشة وإنت شغال، وبتتحفظ لوحدها.");
  tk::Widget buttons = helpers::row(parent);
  tk::make(buttons, "ttk::button",
           {{"text", "➕ ملاحظة جديدة"},
            {"style", "Accent.TButton"},
            {"command", tk::Command([this] { new_(); })}})
      .pack({{"side", "right"}});
  tk::make(buttons, "ttk::button",
           {{"text", "افتح المحددة"},
            {"command", tk::Command([this] { open_sel(); })}})
      .pack({{"side", "right"}, {"padx", tk::px(6)}});
  tk::make(
      buttons, "ttk::button",
      {{"text", "افتح الكل"}, {"command", tk::Command([this] { open_all(); })}})
      .pack({{"side", "right"}});
  tk::make(buttons, "ttk::button",
           {{"text", "امسح المحددة"},
            {"command", tk::Command([this] { delete_(); })}})
      .pack({{"side", "left"}});

  lb = tk::make<tk::Listbox>(parent, "listbox",
                             {{"font", helpers::tk_font(11)},
                              {"justify", "right"},
                              {"height", 14},
                              {"activestyle", "none"},
                              {"selectmode", "browse"}});
  lb.pack({{"fill", "both"}, {"expand", true}, {"pady", tk::px(6)}});
  lb.bind("<Double-Button-1>", [this](tk::Event&) { open_sel(); });

  data_file = helpers::DataFile(FILE, parent);
  load();
  wins.clear();
  refresh();
}

void StickyNotes::load() {
  Json loaded = data_file.load();
  notes = Json::array();
  if (!loaded.is_array()) {
    // Whatever the file holds is the user's all the same: it is kept
    // aside before anything replaces it.
    data_file.mark_unusable();
    return;
  }
  bool repaired = false;
  for (const Json& record : loaded) {
    if (auto r = repair(record, notes.size(), repaired)) {
      notes.push_back(std::move(*r));
    }
  }
  if (repaired) data_file.mark_unusable();
}

helpers::Json* StickyNotes::find(const std::string& id) {
  for (Json& n : notes) {
    if (n["id"] == id) return &n;
  }
  return nullptr;
}

void StickyNotes::refresh() {
  // Views into the notes: nothing is copied for the rows that stay.
  struct RowView {
    std::string_view text, color;
    bool operator==(const Row& r) const {
      return text == r.text && color == r.color;
    }
  };
  std::vector<RowView> rows;
  rows.reserve(notes.size());
  for (const Json& n : notes) {
    rows.push_back({row_view(n["text"].get_ref<const std::string&>()),
                    n["color"].get_ref<const std::string&>()});
  }
  auto row = [&](std::size_t i) {
    return Row{std::string(rows[i].text), std::string(rows[i].color)};
  };
  // Rows put in by anyone else would make the comparison meaningless.
  if (static_cast<std::size_t>(lb.size()) != shown_.size()) {
    lb.clear();
    shown_.clear();
  }
  // A keystroke changes one row at most, a deletion removes one, a new
  // note adds one at the end: only the stretch between the rows that
  // stayed at the start and those that stayed at the end is touched, so
  // Tk measures and draws only what changed.
  std::size_t head = 0;
  while (head < rows.size() && head < shown_.size() &&
         rows[head] == shown_[head])
    ++head;
  std::size_t tail = 0;
  while (tail < rows.size() - head && tail < shown_.size() - head &&
         rows[rows.size() - 1 - tail] == shown_[shown_.size() - 1 - tail])
    ++tail;
  std::size_t old_end = shown_.size() - tail;
  std::size_t new_end = rows.size() - tail;
  auto put = [&](std::size_t first, std::size_t last) {
    std::vector<std::string> texts;
    for (std::size_t i = first; i < last; ++i) texts.emplace_back(rows[i].text);
    lb.insert(std::to_string(first), texts);
    for (std::size_t i = first; i < last; ++i) {
      lb.itemconfigure(static_cast<int>(i),
                       {{"background", std::string(rows[i].color)}});
    }
  };
  if (old_end - head == new_end - head) {
    // Row for row: a changed colour alone is only set again.
    for (std::size_t i = head; i < new_end; ++i) {
      if (rows[i].text != shown_[i].text) {
        lb.delete_range(std::to_string(i), std::to_string(i));
        put(i, i + 1);
      } else if (rows[i].color != shown_[i].color) {
        lb.itemconfigure(static_cast<int>(i),
                         {{"background", std::string(rows[i].color)}});
      }
      if (!(rows[i] == shown_[i])) shown_[i] = row(i);
    }
  } else {
    if (old_end > head) {
      lb.delete_range(std::to_string(head), std::to_string(old_end - 1));
    }
    put(head, new_end);
    std::vector<Row> middle;
    for (std::size_t i = head; i < new_end; ++i) middle.push_back(row(i));
    auto at =
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(head),
                     shown_.begin() + static_cast<std::ptrdiff_t>(old_end));
    shown_.insert(at, std::make_move_iterator(middle.begin()),
                  std::make_move_iterator(middle.end()));
  }
  // What rebuilding every row would leave: nothing selected, the view at
  // the first row, the last row active.
  lb.selection_clear();
  lb.call({"yview", "moveto", 0});
  lb.call({"activate", "end"});
}

void StickyNotes::save() {
  try {
    // Said on the page once, not in a dialog per keystroke; the handler
    // still ends here, and the next change tries again.
    data_file.save(notes);
  } catch (const std::exception& e) {
    show_in_bars(&e);
    // The list's rows are read by position into `notes`, so they follow
    // the notes held even when the file could not take them: a stale row
    // would open or delete another note.
    if (lb.exists()) refresh();
    throw;
  }
  show_in_bars(nullptr);
  if (lb.exists()) refresh();
}

void StickyNotes::show_in_bars(const std::exception* error) {
  std::string line =
      error != nullptr ? helpers::save_failure_text(*error, true) : "";
  if (line == bar_note_) return;
  bar_note_ = line;
  for (auto& [id, w] : wins) {
    if (w.note.exists()) w.note.configure({{"text", line}});
  }
}

void StickyNotes::new_() {
  Json note = Json::object();
  note["id"] = fresh_id();
  note["text"] = "";
  note["color"] = std::string(COLORS[notes.size() % COLORS.size()]);
  note["geo"] = default_geo();
  std::string id = note["id"];
  notes.push_back(std::move(note));
  try {
    save();
  } catch (const std::exception&) {
    // The note exists in memory and goes into the next save that works;
    // its window says that it is not stored yet.
    open(id);
    throw;
  }
  open(id);
}

void StickyNotes::open_sel() {
  std::vector<int> sel = lb.curselection();
  if (sel.empty() || sel[0] >= static_cast<int>(notes.size())) return;
  open(notes[static_cast<std::size_t>(sel[0])]["id"]);
}

void StickyNotes::open_all() {
  std::vector<std::string> ids;
  for (const Json& n : notes) ids.push_back(n["id"]);
  for (const std::string& id : ids) open(id);
}

void StickyNotes::open(const std::string& id) {
  auto it = wins.find(id);
  if (it != wins.end() && it->second.top.exists()) {
    tk::call({"raise", it->second.top});
    return;
  }
  Json* note = find(id);
  if (note == nullptr) return;
  std::string color = (*note)["color"];
  std::string geo = note->value("geo", default_geo());

  NoteWindow w;
  w.top = tk::make(lb, "toplevel");
  // The note's colours are its content: no translation inside it.
  theme::set_raw_colors(w.top, true);
  w.top.wm({"title", "ملاحظة"});
  w.top.wm(
      {"geometry", visible_geometry(geo, screens(), lb.winfo_int("screenwidth"),
                                    lb.winfo_int("screenheight"))});
  w.top.wm({"attributes", "-topmost", true});
  w.top.configure({{"background", color}});

  w.bar = tk::make(w.top, "frame", {{"background", color}});
  w.bar.pack({{"fill", "x"}});
  w.pinned.set(true);
  tk::Widget top = w.top;
  tk::BoolVar pinned = w.pinned;
  w.pin = tk::make(w.bar, "checkbutton",
                   {{"text", "📌 فوق"},
                    {"variable", pinned},
                    {"background", color},
                    {"activebackground", color},
                    {"borderwidth", 0},
                    {"command", tk::Command([top, pinned] {
                       top.wm({"attributes", "-topmost", pinned.get()});
                     })}});
  w.pin.pack({{"side", "right"}});
  w.paint = tk::make(w.bar, "button",
                     {{"text", "🎨"},
                      {"borderwidth", 0},
                      {"background", color},
                      {"activebackground", color},
                      {"command", tk::Command([this, id] { recolor(id); })}});
  w.paint.pack({{"side", "left"}});
  w.note = tk::make(w.bar, "label",
                    {{"text", bar_note_},
                     {"background", color},
                     {"foreground", "#b91c1c"},
                     {"font", helpers::tk_font(9)}});
  w.note.pack({{"side", "right"}});

  w.text = tk::make<tk::Text>(w.top, "text",
                              {{"background", color},
                               {"relief", "flat"},
                               {"font", helpers::tk_font(12)},
                               {"wrap", "word"},
                               {"padx", tk::px(8)},
                               {"pady", tk::px(4)}});
  w.text.pack({{"fill", "both"}, {"expand", true}});
  w.text.insert("1.0", (*note)["text"].get<std::string>());
  // The editing layer shows the note right to left and right-justified,
  // and says when its text changes, whatever changed it (keys, a paste by
  // keys or mouse, a cut, undo): each change is stored at once.
  w.text.on_change([this, id] { store(id); });
  w.text.bind("<KeyRelease>", [this, id](tk::Event&) { store_if_changed(id); });
  w.top.bind("<Configure>", [this, id, top](tk::Event&) {
    if (Json* n = find(id)) (*n)["geo"] = top.wm({"geometry"});
  });
  std::string on_close = w.top.register_callback([this, id, top] {
    store(id);
    top.destroy();
  });
  w.top.wm({"protocol", "WM_DELETE_WINDOW", tk::Ref{on_close}});
  wins[id] = std::move(w);
}

namespace {

// A note's text as it is stored: every trailing line break removed.
std::string stored_text(const tk::Text& text) {
  std::string t = text.get("1.0", "end-1c");
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t;
}

}  // namespace

void StickyNotes::store_if_changed(const std::string& id) {
  auto it = wins.find(id);
  Json* note = find(id);
  if (it == wins.end() || note == nullptr || !it->second.top.exists()) return;
  // Every change was stored when it happened; a key that changed nothing
  // (an arrow, a modifier) writes nothing. Compared as stored, or a note
  // ending in a line break would be written again at every key release.
  if ((*note)["text"] != stored_text(it->second.text)) store(id);
}

void StickyNotes::store(const std::string& id) {
  auto it = wins.find(id);
  Json* note = find(id);
  if (it == wins.end() || note == nullptr || !it->second.top.exists()) return;
  (*note)["text"] = stored_text(it->second.text);
  (*note)["geo"] = it->second.top.wm({"geometry"});
  save();
}

void StickyNotes::recolor(const std::string& id) {
  auto it = wins.find(id);
  Json* note = find(id);
  if (it == wins.end() || note == nullptr) return;
  NoteWindow& w = it->second;
  std::optional<std::string> chosen =
      tk::dialogs().choose_color(w.top, (*note)["color"], "");
  if (!chosen) return;
  std::string color = *chosen;
  if (!is_color(color)) {
    // Tk may give a colour name; store the six-digit form.
    std::vector<std::string> rgb =
        tk::split_list(tk::call({"winfo", "rgb", w.top, color}));
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", std::stoi(rgb[0]) >> 8,
                  std::stoi(rgb[1]) >> 8, std::stoi(rgb[2]) >> 8);
    color = buf;
  }
  (*note)["color"] = color;
  w.top.configure({{"background", color}});
  w.bar.configure({{"background", color}});
  w.pin.configure({{"background", color}, {"activebackground", color}});
  w.paint.configure({{"background", color}, {"activebackground", color}});
  w.note.configure({{"background", color}});
  w.text.configure({{"background", color}});
  save();
}

void StickyNotes::delete_() {
  std::vector<int> sel = lb.curselection();
  if (sel.empty() || sel[0] >= static_cast<int>(notes.size())) return;
  tk::Widget main = tk::root();
  if (!tk::dialogs().ask_yes_no(main, "تأكيد", "نمسح الملاحظة؟")) return;
  auto pos = static_cast<std::size_t>(sel[0]);
  std::string id = notes[pos]["id"];
  notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(pos));
  auto it = wins.find(id);
  if (it != wins.end()) {
    // Destroyed without storing: the note is gone.
    it->second.top.destroy();
    wins.erase(it);
  }
  save();
}

}  // namespace tools_daily
