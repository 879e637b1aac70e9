#include "helpers/widgets/page_blocks.h"

#include "toolkit/display_text.h"
#include "toolkit/screen_scale.h"

namespace helpers {

using tk::Options;
using tk::Value;

tk::Value tk_font(int size, std::string_view face) {
  return tk::Value(
      std::vector<tk::Value>{std::string(FONT).append(face), size});
}

void header(const tk::Widget& parent, const std::string& title,
            const std::string& description) {
  tk::make(parent, "ttk::label", {{"text", title}, {"style", "Title.TLabel"}})
      .pack({{"anchor", "e"}});
  tk::make(parent, "ttk::label",
           {{"text", description},
            {"style", "Desc.TLabel"},
            {"wraplength", tk::px(640)},
            {"justify", "right"}})
      .pack({{"anchor", "e"}, {"pady", tk::px({2, 12})}});
}

tk::Widget row(const tk::Widget& parent, int pady) {
  tk::Widget f = tk::make(parent, "ttk::frame");
  f.pack({{"fill", "x"}, {"pady", tk::px(pady)}});
  return f;
}

tk::Widget labeled(const tk::Widget& parent, const std::string& label,
                   const tk::StringVar& var, int width,
                   const Options& entry_opts) {
  tk::make(parent, "ttk::label", {{"text", label}}).pack({{"side", "right"}});
  Options opts{{"textvariable", var}, {"width", width}};
  bool has_justify = false;
  for (const auto& [name, value] : entry_opts) {
    if (name == "justify") has_justify = true;
  }
  if (!has_justify) opts.emplace_back("justify", "center");
  opts.insert(opts.end(), entry_opts.begin(), entry_opts.end());
  tk::Widget e = tk::make(parent, "ttk::entry", opts);
  e.pack({{"side", "right"}, {"padx", tk::px({6, 14})}});
  return e;
}

tk::Text result_box(const tk::Widget& parent, int height) {
  auto t = tk::make<tk::Text>(parent, "text",
                              {{"height", height},
                               {"font", Value(std::vector<Value>{FONT, 10})},
                               {"wrap", "word"},
                               {"relief", "flat"},
                               {"background", "#f6f7f9"},
                               {"padx", tk::px(10)},
                               {"pady", tk::px(8)}});
  t.tag_configure("r", {{"justify", "right"}});
  t.pack({{"fill", "both"}, {"expand", true}, {"pady", tk::px(6)}});
  return t;
}

void set_text(const tk::Text& box, const std::string& text) {
  box.configure({{"state", "normal"}});
  box.delete_range("1.0", "end");
  // A result box shows the tool's own text, which the user reads but does
  // not type: shown in display order where Tk does not do it.
  box.insert_shown("1.0", text, {"r"});
}

}  // namespace helpers
