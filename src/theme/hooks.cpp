#include "theme/hooks.h"

#include <set>

#include "platform/ascii.h"
#include "theme/marks.h"
#include "theme/palette.h"
#include "theme/style.h"
#include "theme/titlebar.h"
#include "theme/tk_dialogs.h"
#include "theme/translate.h"
#include "toolkit/display_text.h"
#include "toolkit/hooks.h"
#include "toolkit/screen_scale.h"

namespace theme {
namespace {

bool _installed = false;
std::vector<tk::hooks::HookId> _hooks;

tk::Options row(std::initializer_list<std::pair<const char*, tk::Value>> r) {
  tk::Options out;
  for (const auto& [k, v] : r) out.emplace_back(k, v);
  return out;
}

const tk::Options* defaults_for(const std::string& command) {
  for (const auto& [cmd, opts] : DEFAULTS) {
    if (cmd == command) return &opts;
  }
  return nullptr;
}

// The caller's options with the class defaults the caller left unset put
// in front, so a caller's value always wins: Tk applies options in order.
tk::Options with_defaults(const tk::Options& defaults,
                          const tk::Options& opts) {
  std::set<std::string> given;
  for (const auto& [name, value] : opts) {
    given.insert(name);
    if (name == "background") given.insert("bg");
    if (name == "foreground") given.insert("fg");
  }
  tk::Options out;
  for (const auto& [name, value] : defaults) {
    if (given.count(name)) continue;
    // The table's border widths are pixels at 96 DPI.
    const bool pixels = name == "highlightthickness" || name == "bd";
    if (pixels && value.kind() == tk::Value::Kind::kInt) {
      out.emplace_back(name, tk::px(static_cast<int>(value.as_int())));
    } else {
      out.emplace_back(name, value);
    }
  }
  if (out.empty()) return opts;
  out.insert(out.end(), opts.begin(), opts.end());
  return out;
}

}  // namespace

const Defaults DEFAULTS = {
    {"frame", row({{"bg", BG}})},
    {"toplevel", row({{"bg", BG}})},
    {"labelframe", row({{"bg", BG}, {"fg", TEXT}})},
    {"label", row({{"bg", BG}, {"fg", TEXT}})},
    {"message", row({{"bg", BG}, {"fg", TEXT}})},
    {"canvas", row({{"bg", BG}, {"highlightthickness", 0}})},
    {"text", row({{"bg", PANEL},
                  {"fg", TEXT},
                  {"insertbackground", TEXT},
                  {"selectbackground", ACCENT},
                  {"selectforeground", ON_ACCENT},
                  {"highlightthickness", 1},
                  {"highlightbackground", LINE},
                  {"highlightcolor", ACCENT},
                  {"relief", "flat"},
                  {"bd", 0}})},
    {"listbox", row({{"bg", PANEL},
                     {"fg", TEXT},
                     {"selectbackground", ACCENT},
                     {"selectforeground", ON_ACCENT},
                     {"highlightthickness", 1},
                     {"highlightbackground", LINE},
                     {"highlightcolor", ACCENT},
                     {"relief", "flat"},
                     {"bd", 0}})},
    {"entry", row({{"bg", PANEL},
                   {"fg", TEXT},
                   {"insertbackground", TEXT},
                   {"selectbackground", ACCENT},
                   {"selectforeground", ON_ACCENT},
                   {"relief", "flat"},
                   {"highlightthickness", 1},
                   {"highlightbackground", LINE},
                   {"highlightcolor", ACCENT}})},
    {"spinbox", row({{"bg", PANEL},
                     {"fg", TEXT},
                     {"insertbackground", TEXT},
                     {"buttonbackground", PANEL2}})},
    {"checkbutton", row({{"bg", BG},
                         {"fg", TEXT},
                         {"selectcolor", PANEL},
                         {"activebackground", BG},
                         {"activeforeground", TEXT}})},
    {"radiobutton", row({{"bg", BG},
                         {"fg", TEXT},
                         {"selectcolor", PANEL},
                         {"activebackground", BG},
                         {"activeforeground", TEXT}})},
    {"button", row({{"bg", PANEL2},
                    {"fg", TEXT},
                    {"activebackground", LINE},
                    {"activeforeground", TEXT}})},
    {"scale", row({{"bg", BG},
                   {"fg", TEXT},
                   {"troughcolor", PANEL2},
                   {"highlightthickness", 0}})},
};

const tk::DialogLabels DIALOG_LABELS = {.yes = "نعم",
                                        .no = "لا",
                                        .ok = "موافق",
                                        .cancel = "إلغاء",
                                        .texts = dialog_texts(),
                                        .titles = dialog_titles()};

bool breaks_lines_itself(const std::string&, const std::string& text) {
  return tk::has_rtl(text);
}

bool installed() { return _installed; }

void on_map(const tk::Widget& top, const tk::Event& e) {
  if (e.widget != top.path()) return;
  Marks& m = marks(*top.record());
  if (m.dark_done) return;
  m.dark_done = true;
  dark_titlebar(top, true);
}

void uninstall() {
  if (!_installed) return;
  _installed = false;
  for (tk::hooks::HookId id : _hooks) tk::hooks::remove(id);
  _hooks.clear();
  tk::set_dialog_labels({});
  tk::set_wrap_policy(nullptr);
}

void install() {
  if (_installed) return;
  _installed = true;
  tk::set_dialog_labels(DIALOG_LABELS);
  tk::set_wrap_policy(breaks_lines_itself);

  _hooks.push_back(
      tk::hooks::wrap_option_list([](tk::hooks::OptionListFn prev) {
        return [prev](const tk::Widget& w, const tk::Options& opts) {
          return _translate(w, prev(w, opts));
        };
      }));

  _hooks.push_back(tk::hooks::wrap_create([](tk::hooks::CreateFn prev) {
    return
        [prev](const tk::Widget& master, const std::string& command,
               const tk::Options& opts, const std::vector<tk::Value>& extra) {
          const tk::Options* defaults = defaults_for(command);
          tk::Widget w = prev(master, command,
                              defaults != nullptr && !_is_raw(master)
                                  ? with_defaults(*defaults, opts)
                                  : opts,
                              extra);
          if (command == "toplevel") {
            // Added to the window's own <Map> bindings, never replacing them.
            w.bind(
                "<Map>", [w](tk::Event& e) { on_map(w, e); }, true);
          }
          return w;
        };
  }));

  _hooks.push_back(
      tk::hooks::wrap_create_root([](tk::hooks::CreateRootFn prev) {
        return [prev](const tk::RootArgs& args) {
          tk::Widget root = prev(args);
          try {
            style(root);
          } catch (const tk::TclError&) {
            // The root stays usable, styled as far as the sheet got.
          }
          return root;
        };
      }));

  _hooks.push_back(tk::hooks::wrap_tree_tag([](tk::hooks::TreeTagFn prev) {
    return [prev](const tk::Widget& tree, const std::string& tag,
                  const std::optional<std::string>& query,
                  const tk::Options& opts) {
      if (_is_raw(tree)) return prev(tree, tag, query, opts);
      tk::Options out = opts;
      for (auto& [name, value] : out) {
        const ColorMap* map = name == "background"   ? &BG_MAP
                              : name == "foreground" ? &FG_MAP
                                                     : nullptr;
        if (map == nullptr || !value.is_text()) continue;
        auto it = map->find(platform::ascii_lower(value.text()));
        if (it != map->end()) value = tk::Value(it->second);
      }
      return prev(tree, tag, query, out);
    };
  }));
}

}  // namespace theme
