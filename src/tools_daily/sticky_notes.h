// StickyNotes: small coloured note windows that stay above other windows,
// are edited in place and saved on every key release; the page lists the
// notes by their first lines, each row on the note's colour.
//
// Main thread only. A failed save throws out of the handler that saved
// (the toolkit reports it); the notes stay changed in memory, and a line
// on the page and in every note window's bar says that saving failed and
// why, until a later save works. A new note's window opens even when its
// first save fails, so that every note in memory can be seen.
#ifndef QV_TOOLS_DAILY_STICKY_NOTES_H_
#define QV_TOOLS_DAILY_STICKY_NOTES_H_

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "helpers/widgets/data_file.h"
#include "helpers/store/json_store.h"
#include "helpers/store/kept_array.h"
#include "helpers/text/dates.h"
#include "platform/desktop.h"
#include "standalone/tool.h"
#include "toolkit/interp.h"
#include "toolkit/variable.h"
#include "toolkit/widgets.h"
#include "tools_daily/deleted_notes.h"
#include "tools_daily/note_record.h"
#include "tools_daily/note_sizes.h"
#include "tools_daily/notes_copies.h"
#include "tools_daily/notes_copies_window.h"
#include "tools_daily/notes_trash.h"
#include "tools_daily/tools_daily.h"

namespace tools_daily {

class StickyNotes {
 public:
  static constexpr std::string_view name = "ملاحظات سريعة";
  static constexpr std::string_view category = CAT;
  QV_TOOL_CLASS(StickyNotes);

  // Yellow, green, blue, red, purple: new notes take them in turn.
  static constexpr std::array<std::string_view, 5> COLORS = note_record::COLORS;
  static constexpr std::string_view FILE = "notes.json";
  // A new note's size, in pixels at 96 DPI.
  static constexpr std::string_view DEFAULT_GEO = "260x220";

  void build(const tk::Widget& parent);

  // Makes the list show one row per note, as if every row were deleted
  // and put in again (no row selected, the view at the top), while
  // touching only the rows that differ from what it shows.
  void refresh();
  void save();
  void new_();
  void open_sel();
  void open_all();
  void open(const std::string& id);
  // Deletes the note of the selected row after a question, keeping it in
  // the trash first (when that cannot be written, the note stays), and
  // offers to bring it back for UNDO_MS.
  void delete_();
  // Brings the last deleted note back to where it was; nothing once the
  // offer has gone.
  void undo_delete();
  void hide_undo();
  // Opens the window of deleted notes.
  void show_deleted();
  // Brings entry `i` of the trash back at the end of the list.
  void restore_deleted(std::size_t i);
  // Makes note `id`'s text STEP points larger (+1) or smaller (-1), or
  // NORMAL again (0), kept across restarts; the window is built again at
  // the new size where it was (its undo history starts anew).
  void zoom(const std::string& id, int direction);
  // Keeps today's copy of notes.json when there is none yet; runs at start
  // and then every COPY_CHECK_MS, never on a keystroke.
  void keep_daily_copy();
  // Opens the window of dated copies.
  void show_copies();
  // Adds a note of a copy at the end of the list (with a fresh id when
  // its own is taken).
  void restore_copy_note(const helpers::Json& note);
  // Puts the notes of `copy` in place of the notes, after copying the
  // notes of now (throws, changing nothing, when that copy fails). Open
  // note windows are stored and closed first.
  void restore_copy(const NotesCopies::Copy& copy);
  // Note-window operations.
  void store(const std::string& id);
  void store_if_changed(const std::string& id);
  void recolor(const std::string& id);

  // The notes, in stored order. Row i of the list shows
  // notes[row_note(i)]: every note while the search field is empty, else
  // those whose text holds what is typed there (arabic_search.h).
  helpers::Json notes = helpers::Json::array();
  tk::StringVar search;
  // The note that row `row` shows; nullopt past the last row.
  std::optional<std::size_t> row_note(int row) const;

  struct NoteWindow {
    tk::Widget top;
    tk::Widget bar;
    tk::Widget pin;
    tk::Widget paint;
    tk::Widget note;  // the failed-save line of the bar, empty when none
    tk::Text text;
    tk::BoolVar pinned;
  };
  std::map<std::string, NoteWindow> wins;
  tk::Listbox lb;
  // notes.json, and the page's line when saving it failed.
  helpers::DataFile data_file;
  // Deleted notes, and the window that lists them.
  NotesTrash trash;
  std::unique_ptr<DeletedNotes> deleted;
  // The offer to undo the last deletion: shown for UNDO_MS after it.
  static constexpr int UNDO_MS = 8000;
  tk::Widget undo_bar;
  // Each note window's text size.
  NoteSizes sizes;
  // Dated copies of notes.json, and their window.
  NotesCopies copies;
  std::unique_ptr<NotesCopiesWindow> copies_window;
  static constexpr int COPY_CHECK_MS = 10 * 60 * 1000;
  // How long after the page is built the notes' bytes are taken from the
  // file's text (KeptArray::adopt), unless a change needs them sooner.
  static constexpr int KEEP_AFTER_MS = 300;
  // The local calendar day ("YYYY-MM-DD") of the daily copies.
  std::function<std::string()> today = [] { return helpers::local_today(); };
  // The clock of deletions (seconds since the epoch).
  std::function<std::time_t()> now = [] { return std::time(nullptr); };

  // The text a list row shows for a note's text.
  static std::string row_text(std::string_view text);
  // The record made fit to show: missing or malformed members repaired.
  // Gives nullopt for what cannot be shown (not an object). Sets
  // `repaired` when anything changed.
  static std::optional<helpers::Json> repair(const helpers::Json& record,
                                             std::size_t position,
                                             bool& repaired);
  // The page's line for `count` notes of the file that could not be taken
  // as they were (left out or repaired).
  static std::string damaged_text(std::size_t count);
  // `geo` with its position dropped when the window would lie wholly
  // outside every screen in `screens`. As in Tk, "+x" puts the left edge x
  // pixels right of the screen's left edge and "-x" the right edge x pixels
  // left of the screen's right edge (x itself may be negative, "+-20");
  // the same for y. Tk's screen, the one "-" measures from, is
  // `screen_width` by `screen_height` (winfo screenwidth/screenheight).
  static std::string visible_geometry(
      const std::string& geo, const std::vector<platform::ScreenRect>& screens,
      int screen_width, int screen_height);

 private:
  // row_text as a view into `text` (or into a constant).
  static std::string_view row_view(std::string_view text);
  helpers::Json* find(const std::string& id);
  void load();
  std::vector<platform::ScreenRect> screens() const;
  // Shows that the last save failed with `error`, or that it worked
  // (null), in the note windows' bars.
  void show_in_bars(const std::exception* error);

  // Brings kept_ in line with `notes` (taking the pieces from the file's
  // text the first time), then the list's rows.
  void sync_kept();
  void refresh_rows();
  // Takes the notes' bytes from the file's text, once, after the rows
  // were filled from stamps alone.
  void adopt_kept();
  // save() when only note `i` changed (a key in its window), and the
  // notes whose window moved: those notes' bytes alone are made again.
  // Code outside this class that changes `notes` calls save() or
  // refresh() before the next key, as it must for the list to show it.
  void save_changed(std::size_t i);
  void write_kept();
  // Where find() last found a note, for which id, among how many notes.
  std::size_t find_hint_ = 0;
  std::string find_hint_id_;
  std::size_t find_hint_size_ = 0;
  // Notes changed in memory since the last save (a window moved).
  std::vector<std::size_t> changed_;
  // Every note's bytes in the file; the file's text of the last save, its
  // buffer kept for the next one until RELEASE_AFTER_MS without a save.
  helpers::KeptArray kept_;
  std::string file_text_;
  static constexpr int RELEASE_AFTER_MS = 3000;
  std::optional<tk::TimerId> release_timer_;
  // The stamp (KeptArray::stamp) of the note each row of `lb` shows.
  std::vector<std::uint64_t> shown_;
  // query_key of the search field's text, kept as it is typed.
  std::string query_;
  // The note each row shows while a filter is on (row_note).
  std::vector<std::size_t> shown_notes_;
  // Whether notes[i] is to be listed under the search field's text.
  bool listed(std::size_t i, const std::string& query);
  // Each note's search key, by id, with the text it was made from.
  struct Key {
    std::string text;
    std::string key;
  };
  std::unordered_map<std::string, Key> keys_;

  // The bar's failed-save line, empty while saves work; a window opened
  // meanwhile shows it too.
  std::string bar_note_;
  // Ctrl with + / − / 0 and Ctrl with the wheel on a note's text.
  void bind_zoom(const tk::Text& text, const std::string& id);

  // The deletion the undo offer is for: the note's id and its place.
  struct Undo {
    std::string id;
    std::size_t position;
  };
  std::optional<Undo> undo_;
  std::optional<tk::TimerId> undo_timer_;
  // Timers hold it weakly: one that fires after the tool is gone does
  // nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_STICKY_NOTES_H_
