#include "tools_daily/sticky_notes.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <regex>
#include <utility>

#include "helpers/text/arabic_search.h"
#include "helpers/text/text.h"
#include "helpers/widgets/page_blocks.h"
#include "platform/heap.h"
#include "platform/platform.h"
#include "platform/read_file.h"
#include "theme/marks.h"
#include "toolkit/access/tree.h"
#include "toolkit/dialogs.h"
#include "toolkit/reading_order.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"
#include "tools_daily/note_record.h"

namespace tools_daily {

using helpers::Json;
using tk::Options;
using tk::Value;

namespace {

using note_record::fresh_id;
using note_record::is_color;

// DEFAULT_GEO, a size at 96 DPI, for this screen.
std::string default_geo() {
  return std::to_string(tk::px(260)) + "x" + std::to_string(tk::px(220));
}

}  // namespace

std::string_view StickyNotes::row_view(std::string_view text) {
  return note_record::row_view(text);
}

std::string StickyNotes::row_text(std::string_view text) {
  return std::string(row_view(text));
}

std::optional<Json> StickyNotes::repair(const Json& record,
                                        std::size_t position, bool& repaired) {
  return note_record::repair(record, position, default_geo(), repaired);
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
  tk::make(buttons, "ttk::button",
           {{"text", "🗑 اللي اتمسح"},
            {"command", tk::Command([this] { show_deleted(); })}})
      .pack({{"side", "left"}, {"padx", tk::px(6)}});
  tk::make(buttons, "ttk::button",
           {{"text", "🕘 النسخ القديمة"},
            {"command", tk::Command([this] { show_copies(); })}})
      .pack({{"side", "left"}});

  // Shown above the list for a few seconds after a deletion.
  undo_bar = tk::make(parent, "ttk::frame");
  tk::make(undo_bar, "ttk::label", {{"text", "اتمسحت الملاحظة."}})
      .pack({{"side", "right"}});
  tk::make(undo_bar, "ttk::button",
           {{"text", "↩ رجّعها"},
            {"command", tk::Command([this] { undo_delete(); })}})
      .pack({{"side", "right"}, {"padx", tk::px(6)}});

  // Above the list: what is typed here filters its rows.
  tk::Widget find_row = helpers::row(parent);
  tk::make(find_row, "ttk::label", {{"text", "🔍 دوّر:"}})
      .pack({{"side", "right"}});
  tk::make(find_row, "ttk::entry",
           {{"textvariable", search}, {"justify", "right"}})
      .pack({{"side", "right"},
             {"fill", "x"},
             {"expand", true},
             {"padx", tk::px({6, 0})}});

  lb = tk::make<tk::Listbox>(parent, "listbox",
                             {{"font", helpers::tk_font(11)},
                              {"justify", "right"},
                              {"height", 14},
                              {"activestyle", "none"},
                              {"selectmode", "browse"}});
  lb.pack({{"fill", "both"}, {"expand", true}, {"pady", tk::px(6)}});
  lb.bind("<Double-Button-1>", [this](tk::Event&) { open_sel(); });
  lb.bind("<Return>", [this](tk::Event&) { open_sel(); });
  lb.bind("<KP_Enter>", [this](tk::Event&) { open_sel(); });
  lb.bind("<Delete>", [this](tk::Event&) { delete_(); });
  tk::access::set_name(lb, std::string(name));

  search.trace_write([this] {
    query_ = helpers::query_key(search.get());
    // The notes did not change: only which of them are listed.
    if (lb.exists()) refresh_rows();
  });
  data_file = helpers::DataFile(FILE, parent);
  load();
  sizes = NoteSizes(parent);
  sizes.load();
  trash = NotesTrash(parent);
  trash.load(now());
  deleted = std::make_unique<DeletedNotes>(
      trash, [this](std::size_t i) { restore_deleted(i); });
  copies = NotesCopies(FILE, parent);
  copies_window = std::make_unique<NotesCopiesWindow>(
      copies, NotesCopiesWindow::Actions{
                  [this](const Json& note) { restore_copy_note(note); },
                  [this](const NotesCopies::Copy& c) { restore_copy(c); }});
  keep_daily_copy();
  wins.clear();
  // The rows need only each note's stamp: the notes' bytes are taken
  // from the file's after the first paint, or at the first change.
  kept_.pending(notes.size());
  changed_.clear();
  refresh_rows();
  tk::order_for_reading(parent);
  std::weak_ptr<int> alive = alive_;
  tk::after(KEEP_AFTER_MS, [this, alive] {
    if (!alive.expired()) adopt_kept();
  });
  // Reading the file and filling the list peak well above what stays
  // held (a large file's bytes, the records as read, the rows on their
  // way to Tk).
  platform::give_back_free_heap();
}

void StickyNotes::load() {
  // Record by record: one damaged note costs that note, never the others.
  Json loaded = data_file.load_records();
  notes = Json::array();
  if (!loaded.is_array()) {
    // Whatever the file holds is the user's all the same: it is kept
    // aside before anything replaces it.
    data_file.mark_unusable();
    return;
  }
  // Records left out by the reader, then those it mended or that need
  // repair, each once.
  std::size_t damaged = data_file.damaged();
  const std::string geo = default_geo();
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    bool repaired = false;
    if (note_record::mend(loaded[i], notes.size(), geo, repaired)) {
      notes.push_back(std::move(loaded[i]));
    }
    if (repaired && !data_file.mended(i)) ++damaged;
  }
  if (damaged > 0) data_file.tell_damaged(damaged_text(damaged));
}

std::string StickyNotes::damaged_text(std::size_t count) {
  if (count == 1) {
    return "⚠ ملاحظة في الملف كانت بايظة ومتقريتش زي ما هي، والباقي اتفتح "
           "عادي.";
  }
  std::string how_many =
      count == 2
          ? "ملاحظتين"
          : std::to_string(count) + (count <= 10 ? " ملاحظات" : " ملاحظة");
  return "⚠ " + how_many +
         " في الملف كانوا بايظين ومتقروش زي ما هما، والباقي اتفتح عادي.";
}

helpers::Json* StickyNotes::find(const std::string& id) {
  auto has_id = [&](const Json& n) {
    auto it = n.find("id");
    return it != n.end() && it->is_string() &&
           it->get_ref<const std::string&>() == id;
  };
  // Keys come in runs into one note: its place is looked at first, while
  // no note has moved since the scan that found it (sync_kept forgets it).
  if (find_hint_ < notes.size() && has_id(notes[find_hint_]) &&
      find_hint_id_ == id && find_hint_size_ == notes.size()) {
    return &notes[find_hint_];
  }
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (has_id(notes[i])) {
      find_hint_ = i;
      find_hint_id_ = id;
      find_hint_size_ = notes.size();
      return &notes[i];
    }
  }
  return nullptr;
}

void StickyNotes::refresh() {
  sync_kept();
  refresh_rows();
}

void StickyNotes::adopt_kept() {
  if (!kept_.is_pending()) return;
  // Read again rather than held since the start, so that the page's first
  // paint holds no second copy of the file. Whatever the file holds now
  // (changed by another copy, gone), only the notes it holds exactly as
  // they would be written are taken from it.
  std::optional<std::string> bytes;
  try {
    bytes = platform::read_file(helpers::data_path(FILE));
  } catch (...) {
    // No data folder: every note is written anew.
  }
  kept_.adopt(notes, bytes ? std::string_view(*bytes) : std::string_view());
}

void StickyNotes::sync_kept() {
  adopt_kept();
  kept_.sync(notes);
  changed_.clear();
  // Notes may have moved: the next find looks through them all.
  find_hint_size_ = 0;
}

void StickyNotes::refresh_rows() {
  // A stamp for every note, whatever changed the list of notes.
  if (kept_.size() != notes.size()) sync_kept();
  // Each row is known by its note's stamp (KeptArray): equal stamps, the
  // same record, so the same row. Nothing of a row's text is kept here.
  std::vector<std::uint64_t> rows;
  rows.reserve(query_.empty() ? notes.size() : shown_notes_.size());
  // No filter: row i is note i, and nothing more is done per note.
  shown_notes_.clear();
  if (query_.empty()) keys_.clear();
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (!query_.empty()) {
      if (!listed(i, query_)) continue;
      shown_notes_.push_back(i);
    }
    rows.push_back(kept_.stamp(i));
  }
  auto note_of = [&](std::size_t row) -> const Json& {
    return notes[query_.empty() ? row : shown_notes_[row]];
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
    texts.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
      texts.emplace_back(
          row_view(note_of(i)["text"].get_ref<const std::string&>()));
    }
    lb.insert(std::to_string(first), texts);
    for (std::size_t i = first; i < last; ++i) {
      lb.itemconfigure(
          static_cast<int>(i),
          {{"background", note_of(i)["color"].get_ref<const std::string&>()}});
    }
  };
  if (old_end - head == new_end - head) {
    // Row for row: only the rows whose note changed.
    for (std::size_t i = head; i < new_end; ++i) {
      if (rows[i] == shown_[i]) continue;
      // Most keys change a note but not its row (typed below the first
      // line, or a window moved): Tk is asked about that one row only.
      // Under a filter the row may show another note now: put in again.
      const Json& n = note_of(i);
      if (query_.empty() &&
          lb.get(static_cast<int>(i)) ==
              row_view(n["text"].get_ref<const std::string&>()) &&
          lb.itemcget(static_cast<int>(i), "background") ==
              n["color"].get_ref<const std::string&>())
        continue;
      lb.delete_range(std::to_string(i), std::to_string(i));
      put(i, i + 1);
    }
  } else {
    if (old_end > head) {
      lb.delete_range(std::to_string(head), std::to_string(old_end - 1));
    }
    put(head, new_end);
  }
  shown_ = std::move(rows);
  // What rebuilding every row would leave: nothing selected, the view at
  // the first row, the last row active.
  lb.selection_clear();
  lb.call({"yview", "moveto", 0});
  lb.call({"activate", "end"});
}

bool StickyNotes::listed(std::size_t i, const std::string& query) {
  const std::string& text = notes[i]["text"].get_ref<const std::string&>();
  Key& k = keys_[notes[i]["id"].get<std::string>()];
  // A note's key is made again only when its text has changed.
  if (k.text != text) {
    k.text = text;
    k.key = helpers::search_key(text);
  }
  return helpers::key_contains(k.key, query);
}

std::optional<std::size_t> StickyNotes::row_note(int row) const {
  if (row < 0) return std::nullopt;
  auto r = static_cast<std::size_t>(row);
  if (!query_.empty() && r >= shown_notes_.size()) return std::nullopt;
  std::size_t i = query_.empty() ? r : shown_notes_[r];
  if (i >= notes.size()) return std::nullopt;
  return i;
}

void StickyNotes::save() {
  // Only the notes that changed are written anew; the file is put
  // together from every note's kept bytes and written whole.
  sync_kept();
  write_kept();
}

void StickyNotes::save_changed(std::size_t i) {
  adopt_kept();
  if (kept_.size() != notes.size()) {
    save();
    return;
  }
  // A key changed note i and nothing else; windows moved meanwhile
  // changed their notes' geometry.
  changed_.push_back(i);
  for (std::size_t c : changed_) {
    if (c < notes.size()) kept_.remake(c, notes[c]);
  }
  changed_.clear();
  write_kept();
}

void StickyNotes::write_kept() {
  kept_.text(file_text_);
  // The buffer is kept while keys come, and given back once they pause:
  // as large as the file, it would otherwise stay beside the pieces.
  if (release_timer_) tk::after_cancel(*release_timer_);
  std::weak_ptr<int> alive = alive_;
  release_timer_ = tk::after(RELEASE_AFTER_MS, [this, alive] {
    if (alive.expired()) return;
    release_timer_.reset();
    std::string().swap(file_text_);
  });
  try {
    // Said on the page once, not in a dialog per keystroke; the handler
    // still ends here, and the next change tries again.
    data_file.save_text(file_text_);
  } catch (const std::exception& e) {
    show_in_bars(&e);
    // The list's rows are read by position into `notes`, so they follow
    // the notes held even when the file could not take them: a stale row
    // would open or delete another note.
    if (lb.exists()) refresh_rows();
    throw;
  }
  show_in_bars(nullptr);
  if (lb.exists()) refresh_rows();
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
  if (sel.empty()) return;
  if (std::optional<std::size_t> i = row_note(sel[0])) open(notes[*i]["id"]);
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
  tk::access::set_name(w.paint, "🎨 لون الملاحظة");
  w.note = tk::make(w.bar, "label",
                    {{"text", bar_note_},
                     {"background", color},
                     {"foreground", "#b91c1c"},
                     {"font", helpers::tk_font(9)}});
  w.note.pack({{"side", "right"}});

  w.text = tk::make<tk::Text>(w.top, "text",
                              {{"background", color},
                               {"relief", "flat"},
                               {"font", helpers::tk_font(sizes.of(id))},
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
  bind_zoom(w.text, id);
  w.top.bind("<Configure>", [this, id, top](tk::Event&) {
    Json* n = find(id);
    if (n == nullptr) return;
    std::string geo = top.wm({"geometry"});
    if ((*n)["geo"] == geo) return;
    (*n)["geo"] = std::move(geo);
    auto i = static_cast<std::size_t>(n - &notes[0]);
    if (std::find(changed_.begin(), changed_.end(), i) == changed_.end())
      changed_.push_back(i);
  });
  std::string on_close = w.top.register_callback([this, id, top] {
    store(id);
    top.destroy();
  });
  w.top.wm({"protocol", "WM_DELETE_WINDOW", tk::Ref{on_close}});
  tk::order_for_reading(w.top);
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
  save_changed(static_cast<std::size_t>(note - &notes[0]));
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
  if (sel.empty()) return;
  std::optional<std::size_t> row = row_note(sel[0]);
  if (!row) return;
  tk::Widget main = tk::root();
  if (!tk::dialogs().ask_yes_no(main, "تأكيد", "نمسح الملاحظة؟")) return;
  std::size_t pos = *row;
  std::string id = notes[pos]["id"];
  // Kept before it goes: when the trash cannot be written, the note stays
  // where it is and the page says why.
  trash.add(notes[pos], now());
  if (deleted) deleted->fill();
  notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(pos));
  auto it = wins.find(id);
  if (it != wins.end()) {
    // Destroyed without storing: the note is gone.
    it->second.top.destroy();
    wins.erase(it);
  }
  undo_ = Undo{id, pos};
  if (undo_timer_) tk::after_cancel(*undo_timer_);
  std::weak_ptr<int> alive = alive_;
  undo_timer_ = tk::after(UNDO_MS, [this, alive] {
    if (alive.expired()) return;
    undo_timer_.reset();
    hide_undo();
  });
  if (undo_bar.exists() && lb.exists()) {
    undo_bar.pack({{"fill", "x"}, {"before", lb}});
    tk::order_siblings_for_reading(undo_bar);
  }
  save();
}

void StickyNotes::hide_undo() {
  undo_.reset();
  if (undo_timer_) {
    tk::after_cancel(*undo_timer_);
    undo_timer_.reset();
  }
  if (undo_bar.exists()) undo_bar.pack_forget();
}

void StickyNotes::undo_delete() {
  if (!undo_) return;
  Undo undo = *undo_;
  hide_undo();
  std::optional<std::size_t> entry = trash.newest_with_id(undo.id);
  if (!entry) return;  // removed for good meanwhile
  Json note = trash.take(*entry);
  std::size_t at = std::min(undo.position, notes.size());
  notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(at),
               std::move(note));
  if (deleted) deleted->fill();
  // The notes first: should a write fail, the note is in both files at
  // worst, never in neither.
  save();
  trash.save();
}

void StickyNotes::show_deleted() {
  if (deleted) deleted->open(lb);
}

void StickyNotes::restore_deleted(std::size_t i) {
  if (i >= trash.size()) return;
  Json note = trash.take(i);
  notes.push_back(std::move(note));
  save();
  trash.save();
}

void StickyNotes::bind_zoom(const tk::Text& text, const std::string& id) {
  // Before the editing layer's own bindings, which take every Control key.
  text.bind("<Control-KeyPress>", [this, id](tk::Event& e) {
    const std::string& k = e.keysym;
    int direction = 2;  // none
    if (k == "plus" || k == "equal" || k == "KP_Add") direction = 1;
    if (k == "minus" || k == "KP_Subtract") direction = -1;
    if (k == "0" || k == "KP_0" || k == "KP_Insert") direction = 0;
    if (direction == 2) return;
    e.stop = true;
    zoom(id, direction);
  });
  // The wheel: a delta on Windows and macOS, buttons 4 and 5 on X11.
  text.bind("<Control-MouseWheel>", [this, id](tk::Event& e) {
    e.stop = true;
    if (e.delta != 0) zoom(id, e.delta > 0 ? 1 : -1);
  });
  text.bind("<Control-Button-4>", [this, id](tk::Event& e) {
    e.stop = true;
    zoom(id, 1);
  });
  text.bind("<Control-Button-5>", [this, id](tk::Event& e) {
    e.stop = true;
    zoom(id, -1);
  });
}

void StickyNotes::zoom(const std::string& id, int direction) {
  auto it = wins.find(id);
  if (it == wins.end() || !it->second.top.exists()) return;
  int now_size = sizes.of(id);
  int want = direction == 0 ? NoteSizes::NORMAL
                            : now_size + direction * NoteSizes::STEP;
  int size = 0;
  try {
    size = sizes.set(id, want);
  } catch (const std::exception&) {
    // Said on the page; the window still takes the size asked for.
    size = std::clamp(want, NoteSizes::SMALLEST, NoteSizes::LARGEST);
  }
  if (size == now_size) return;
  // The editing layer lays lines out in the font it was made with: the
  // window is made again at the new size, where it was.
  bool pinned = it->second.pinned.get();
  store(id);
  it = wins.find(id);
  if (it == wins.end() || !it->second.top.exists()) return;
  it->second.top.destroy();
  wins.erase(it);
  open(id);
  NoteWindow& w = wins.at(id);
  if (!pinned) {
    w.pinned.set(false);
    w.top.wm({"attributes", "-topmost", false});
  }
  tk::call({"focus", "-force", w.text});
}

void StickyNotes::keep_daily_copy() {
  copies.keep_daily(today());
  std::weak_ptr<int> alive = alive_;
  tk::after(COPY_CHECK_MS, [this, alive] {
    if (!alive.expired() && lb.exists()) keep_daily_copy();
  });
}

void StickyNotes::show_copies() {
  if (copies_window) copies_window->open(lb);
}

void StickyNotes::restore_copy_note(const Json& note) {
  bool repaired = false;
  std::optional<Json> r = repair(note, notes.size(), repaired);
  if (!r) return;
  if (find((*r)["id"].get<std::string>()) != nullptr) {
    (*r)["id"] = fresh_id();
  }
  notes.push_back(std::move(*r));
  save();
}

void StickyNotes::restore_copy(const NotesCopies::Copy& copy) {
  Json restored = NotesCopies::read(copy);
  // The notes of now first, so that this restore can be undone; under a
  // name of its own even when restores follow within a second.
  std::vector<NotesCopies::Copy> existing = copies.list();
  std::string stamp;
  for (std::time_t t = now();; ++t) {
    char out[32];
    const std::tm* local = std::localtime(&t);
    if (local == nullptr ||
        std::strftime(out, sizeof out, "%Y-%m-%d_%H-%M-%S", local) == 0) {
      std::snprintf(out, sizeof out, "%s_00-00-00", today().c_str());
    }
    stamp = out;
    if (std::none_of(
            existing.begin(), existing.end(),
            [&](const NotesCopies::Copy& c) { return c.name == stamp; }))
      break;
    if (local == nullptr) break;
  }
  copies.keep_now(stamp);
  std::vector<std::string> open_ids;
  for (auto& [id, w] : wins) {
    if (w.top.exists()) open_ids.push_back(id);
  }
  for (const std::string& id : open_ids) {
    store(id);
    wins.at(id).top.destroy();
  }
  wins.clear();
  hide_undo();
  notes = Json::array();
  for (const Json& record : restored) {
    bool repaired = false;
    if (auto r = repair(record, notes.size(), repaired)) {
      notes.push_back(std::move(*r));
    }
  }
  save();
}

}  // namespace tools_daily
