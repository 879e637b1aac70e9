#include "tools_daily/notes_copies_window.h"

#include "helpers/text/text.h"
#include "helpers/widgets/page_blocks.h"
#include "helpers/widgets/table.h"
#include "toolkit/dialogs.h"
#include "toolkit/reading_order.h"
#include "toolkit/screen_scale.h"

namespace tools_daily {

using helpers::Json;

std::string NotesCopiesWindow::label(const std::string& name) {
  if (name.size() != 19) return name;
  std::string time = name.substr(11);
  for (char& c : time) {
    if (c == '-') c = ':';
  }
  return name.substr(0, 10) + " " + time;
}

void NotesCopiesWindow::open(const tk::Widget& parent) {
  if (is_open()) {
    tk::call({"raise", top});
    fill();
    return;
  }
  top = tk::make(parent, "toplevel");
  top.wm({"title", "النسخ القديمة من الملاحظات"});
  tk::Widget body = tk::make(top, "ttk::frame", {{"padding", tk::px(12)}});
  body.pack({{"fill", "both"}, {"expand", true}});
  helpers::header(body, "النسخ القديمة من الملاحظات",
                  "كل يوم بنحتفظ بنسخة من ملاحظاتك زي ما كانت، وبنفضّل آخر "
                  "١٤ نسخة. اختار نسخة تشوف ملاحظاتها.");
  tv = helpers::table(body, {{"day", "النسخة"}, {"count", "عدد الملاحظات"}}, 6,
                      {{"day", 200}, {"count", 120}});
  tv.configure({{"selectmode", "browse"}});
  tv.bind("<<TreeviewSelect>>", [this](tk::Event&) {
    std::vector<std::string> sel = tv.selection();
    std::vector<std::string> all = tv.get_children();
    for (std::size_t r = 0; r < all.size(); ++r) {
      if (!sel.empty() && all[r] == sel[0] && chosen != r) choose(r);
    }
  });
  notes_lb = tk::make<tk::Listbox>(body, "listbox",
                                   {{"font", helpers::tk_font(11)},
                                    {"justify", "right"},
                                    {"height", 8},
                                    {"activestyle", "none"},
                                    {"selectmode", "browse"}});
  notes_lb.pack({{"fill", "both"}, {"expand", true}, {"pady", tk::px(6)}});
  tk::Widget buttons = helpers::row(body);
  tk::make(buttons, "ttk::button",
           {{"text", "➕ رجّع الملاحظة المحددة"},
            {"style", "Accent.TButton"},
            {"command", tk::Command([this] { restore_note_sel(); })}})
      .pack({{"side", "right"}});
  tk::make(buttons, "ttk::button",
           {{"text", "رجّع النسخة كلها"},
            {"command", tk::Command([this] { restore_all_sel(); })}})
      .pack({{"side", "left"}});
  fill();
  tk::order_for_reading(top);
}

void NotesCopiesWindow::fill() {
  if (!is_open()) return;
  tv.delete_items(tv.get_children());
  shown = copies_.list();
  for (const NotesCopies::Copy& c : shown) {
    helpers::tv_insert(
        tv, {{"day", label(c.name)},
             {"count", std::to_string(NotesCopies::read(c).size())}});
  }
  chosen.reset();
  chosen_notes = Json::array();
  notes_lb.clear();
}

void NotesCopiesWindow::choose(std::size_t row) {
  if (!is_open() || row >= shown.size()) return;
  chosen = row;
  std::vector<std::string> all = tv.get_children();
  if (row < all.size() && tv.selection() != std::vector<std::string>{all[row]})
    tv.selection_set({all[row]});
  chosen_notes = NotesCopies::read(shown[row]);
  notes_lb.clear();
  std::vector<std::string> rows;
  for (const Json& n : chosen_notes) {
    std::string first = std::string(helpers::first_line_of_trimmed(
        n["text"].get_ref<const std::string&>(), 60));
    rows.push_back(first.empty() ? "(فاضية)" : first);
  }
  notes_lb.insert("end", rows);
  for (std::size_t i = 0; i < chosen_notes.size(); ++i) {
    const Json& c =
        chosen_notes[i].contains("color") ? chosen_notes[i]["color"] : Json();
    if (c.is_string()) {
      notes_lb.itemconfigure(static_cast<int>(i),
                             {{"background", c.get<std::string>()}});
    }
  }
}

void NotesCopiesWindow::restore_note_sel() {
  if (!is_open() || !chosen) return;
  std::vector<int> sel = notes_lb.curselection();
  if (sel.empty() || sel[0] >= static_cast<int>(chosen_notes.size())) return;
  actions_.restore_note(chosen_notes[static_cast<std::size_t>(sel[0])]);
}

void NotesCopiesWindow::restore_all_sel() {
  if (!is_open() || !chosen) return;
  if (!tk::dialogs().ask_yes_no(
          top, "تأكيد",
          "نرجّع النسخة دي كلها مكان الملاحظات اللي دلوقتي؟ اللي دلوقتي "
          "هتتحفظ نسخة الأول، فتقدر ترجعلها.")) {
    return;
  }
  NotesCopies::Copy copy = shown[*chosen];
  try {
    actions_.restore_all(copy);
  } catch (...) {
    fill();
    throw;
  }
  fill();
}

}  // namespace tools_daily
