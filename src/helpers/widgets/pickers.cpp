#include "helpers/widgets/pickers.h"

#include <functional>

#include "helpers/widgets/page_blocks.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace helpers {
namespace {

using tk::Value;

// The row shared by both pickers; `choose` asks the user and gives the
// path, or nullopt when cancelled.
tk::StringVar picker_row(const tk::Widget& parent, const std::string& label,
                         std::function<std::optional<std::string>()> choose) {
  tk::Widget r = row(parent);
  tk::StringVar var;
  tk::Command pick = [var, choose = std::move(choose)] {
    if (std::optional<std::string> path = choose()) var.set(*path);
  };
  tk::make(r, "ttk::button", {{"text", "اختار"}, {"command", pick}})
      .pack({{"side", "left"}});
  tk::make(r, "ttk::entry", {{"textvariable", var}})
      .pack({{"side", "left"},
             {"fill", "x"},
             {"expand", true},
             {"padx", tk::px(6)}});
  tk::make(r, "ttk::label", {{"text", label}}).pack({{"side", "right"}});
  return var;
}

}  // namespace

tk::StringVar pick_folder_row(const tk::Widget& parent,
                              const std::string& label) {
  return picker_row(parent, label, [] {
    return tk::dialogs().choose_directory(tk::root(), "");
  });
}

tk::StringVar pick_file_row(const tk::Widget& parent, const std::string& label,
                            const std::vector<tk::FileType>& types, bool save,
                            const std::optional<std::string>& ext) {
  return picker_row(parent, label, [types, save, ext] {
    if (save) return tk::dialogs().save_file(tk::root(), "", types, ext);
    return tk::dialogs().open_file(tk::root(), "", types);
  });
}

}  // namespace helpers
