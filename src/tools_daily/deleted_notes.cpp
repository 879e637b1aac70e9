#include "tools_daily/deleted_notes.h"

#include <array>
#include <utility>

#include "helpers/text/text.h"
#include "helpers/widgets/page_blocks.h"
#include "helpers/widgets/table.h"
#include "toolkit/dialogs.h"
#include "toolkit/reading_order.h"
#include "toolkit/screen_scale.h"

namespace tools_daily {

using helpers::Json;

std::string DeletedNotes::color_name(const std::string& color) {
  static const std::array<std::pair<const char*, const char*>, 5> names = {{
      {"#fef08a", "أصفر"},
      {"#bbf7d0", "أخضر"},
      {"#bfdbfe", "أزرق"},
      {"#fecaca", "أحمر"},
      {"#e9d5ff", "بنفسجي"},
  }};
  for (const auto& [hex, name] : names) {
    if (color == hex) return name;
  }
  return color;
}

std::string DeletedNotes::when_text(std::time_t t) {
  const std::tm* local = std::localtime(&t);
  if (local == nullptr) return "";
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%d %H:%M", local);
  return out;
}

void DeletedNotes::open(const tk::Widget& parent) {
  if (is_open()) {
    tk::call({"raise", top});
    fill();
    return;
  }
  top = tk::make(parent, "toplevel");
  top.wm({"title", "الملاحظات اللي اتمسحت"});
  tk::Widget body = tk::make(top, "ttk::frame", {{"padding", tk::px(12)}});
  body.pack({{"fill", "both"}, {"expand", true}});
  helpers::header(body, "الملاحظات اللي اتمسحت",
                  "أي ملاحظة بتمسحها بتفضل هنا ٣٠ يوم، تقدر ترجّعها أو "
                  "تمسحها خالص.");
  tv = helpers::table(
      body, {{"text", "الملاحظة"}, {"color", "اللون"}, {"when", "اتمسحت إمتى"}},
      10, {{"text", 300}, {"color", 80}, {"when", 140}});
  tv.configure({{"selectmode", "browse"}});
  tk::Widget buttons = helpers::row(body);
  tk::make(buttons, "ttk::button",
           {{"text", "↩ رجّع المحددة"},
            {"style", "Accent.TButton"},
            {"command", tk::Command([this] { restore_sel(); })}})
      .pack({{"side", "right"}});
  tk::make(buttons, "ttk::button",
           {{"text", "امسحها خالص"},
            {"command", tk::Command([this] { remove_sel(); })}})
      .pack({{"side", "left"}});
  tv.bind("<Double-Button-1>", [this](tk::Event&) { restore_sel(); });
  tv.bind("<Return>", [this](tk::Event& e) {
    e.stop = true;  // not Tk's opening of a tree's branch
    restore_sel();
  });
  tv.bind("<Delete>", [this](tk::Event&) { remove_sel(); });
  fill();
  tk::order_for_reading(top);
}

void DeletedNotes::fill() {
  if (!is_open()) return;
  tv.delete_items(tv.get_children());
  rows.clear();
  const Json& entries = trash_.entries();
  for (std::size_t i = entries.size(); i-- > 0;) {
    const Json& note = entries[i]["note"];
    std::string color = note.value("color", std::string());
    std::string tag = "c" + color.substr(color.empty() ? 0 : 1);
    if (!color.empty()) tv.tag_configure(tag, {{"background", color}});
    std::string first = std::string(helpers::first_line_of_trimmed(
        note["text"].get_ref<const std::string&>(), 60));
    helpers::tv_insert(tv,
                       {{"text", first.empty() ? "(فاضية)" : first},
                        {"color", color_name(color)},
                        {"when", when_text(trash_.deleted_at(i))}},
                       std::nullopt, {tag});
    rows.push_back(i);
  }
}

std::optional<std::size_t> DeletedNotes::selected() const {
  if (!is_open()) return std::nullopt;
  std::vector<std::string> sel = tv.selection();
  if (sel.empty()) return std::nullopt;
  std::vector<std::string> all = tv.get_children();
  for (std::size_t r = 0; r < all.size() && r < rows.size(); ++r) {
    if (all[r] == sel[0]) return rows[r];
  }
  return std::nullopt;
}

void DeletedNotes::select_row(std::size_t row) const {
  std::vector<std::string> all = tv.get_children();
  if (row < all.size()) tv.selection_set({all[row]});
}

void DeletedNotes::restore_sel() {
  std::optional<std::size_t> i = selected();
  if (!i) return;
  try {
    restore_(*i);
  } catch (...) {
    // The list shows what the trash holds even when a save failed.
    fill();
    throw;
  }
  fill();
}

void DeletedNotes::remove_sel() {
  std::optional<std::size_t> i = selected();
  if (!i) return;
  if (!tk::dialogs().ask_yes_no(top, "تأكيد",
                                "نمسحها خالص؟ مش هتقدر ترجّعها تاني.")) {
    return;
  }
  try {
    trash_.remove(*i);
  } catch (...) {
    fill();
    throw;
  }
  fill();
}

}  // namespace tools_daily
