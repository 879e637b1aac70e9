#include "theme/style.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "theme/clipboard_keys.h"
#include "theme/palette.h"
#include "theme/titlebar.h"
#include "theme/tk_dialogs.h"
#include "toolkit/screen_scale.h"

namespace theme {
namespace {

// Colours that only the style sheet uses.
constexpr const char* kDisabledText = "#6B7080";
constexpr const char* kButtonHover = "#2F3441";
constexpr const char* kAccentDisabled = "#5C5326";
constexpr const char* kAccentPressed = "#E6BC1F";
constexpr const char* kAccentDisabledText = "#A39878";
constexpr const char* kCardHover = "#2A2614";

// One state map option: (state, value) pairs in the order Tk tries them.
struct StateMap {
  const char* option;
  std::vector<std::pair<const char*, const char*>> states;
};

struct StyleSpec {
  std::string name;
  tk::Options options;
  std::vector<StateMap> maps;
  std::optional<tk::Value> layout;
};

tk::Value font_spec(const std::string& family, int size) {
  return tk::Value(std::vector<tk::Value>{tk::Value(family), tk::Value(size)});
}
tk::Value base_font() { return font_spec(FONT, 10); }
tk::Value semibold(int size) {
  return font_spec(std::string(FONT) + " Semibold", size);
}

// Several options sharing one single-state map, as in "bordercolor,
// lightcolor, darkcolor: each active X".
std::vector<StateMap> each(std::initializer_list<const char*> options,
                           const char* state, const char* value) {
  std::vector<StateMap> out;
  for (const char* o : options) out.push_back({o, {{state, value}}});
  return out;
}
std::vector<StateMap> join(std::vector<StateMap> a,
                           const std::vector<StateMap>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Step 2: the root style, frames, labels, buttons and entry-like fields.
std::vector<StyleSpec> first_styles() {
  std::vector<StyleSpec> s = {
      {".",
       {{"background", BG},
        {"foreground", TEXT},
        {"fieldbackground", PANEL},
        {"font", base_font()},
        {"bordercolor", LINE},
        {"darkcolor", PANEL},
        {"lightcolor", PANEL},
        {"troughcolor", PANEL},
        {"selectbackground", ACCENT},
        {"selectforeground", ON_ACCENT},
        {"insertcolor", TEXT},
        {"focuscolor", ACCENT},
        {"arrowcolor", TEXT}},
       {{"foreground", {{"disabled", kDisabledText}}}},
       {}},
      {"TFrame", {{"background", BG}}, {}, {}},
      {"Card.TFrame", {{"background", PANEL}}, {}, {}},
      {"TLabel", {{"background", BG}, {"foreground", TEXT}}, {}, {}},
      {"Title.TLabel", {{"font", semibold(17)}}, {}, {}},
      {"Desc.TLabel", {{"foreground", MUTED}}, {}, {}},
      {"Cat.TLabel", {{"font", semibold(12)}, {"foreground", ACCENT}}, {}, {}},
      {"TButton",
       {{"padding", tk::px({14, 7})},
        {"background", PANEL2},
        {"foreground", TEXT},
        {"borderwidth", tk::px(1)},
        {"bordercolor", LINE},
        {"lightcolor", PANEL2},
        {"darkcolor", PANEL2},
        {"relief", "flat"}},
       {{"background",
         {{"disabled", PANEL}, {"pressed", LINE}, {"active", kButtonHover}}},
        {"bordercolor", {{"active", MUTED}}},
        {"lightcolor", {{"active", kButtonHover}}},
        {"darkcolor", {{"active", kButtonHover}}}},
       {}},
      {"Accent.TButton",
       {{"background", ACCENT},
        {"foreground", ON_ACCENT},
        {"bordercolor", ACCENT},
        {"lightcolor", ACCENT},
        {"darkcolor", ACCENT},
        {"font", semibold(10)},
        // The keyboard's dashed ring, which is the accent elsewhere.
        {"focuscolor", ON_ACCENT}},
       join({{"background",
              {{"disabled", kAccentDisabled},
               {"pressed", kAccentPressed},
               {"active", ACCENT_HOVER}}},
             {"foreground", {{"disabled", kAccentDisabledText}}}},
            each({"bordercolor", "lightcolor", "darkcolor"}, "active",
                 ACCENT_HOVER)),
       {}},
      {"Card.TButton",
       {{"padding", tk::px({12, 12})},
        {"background", PANEL},
        {"bordercolor", LINE},
        {"lightcolor", PANEL},
        {"darkcolor", PANEL}},
       {{"background", {{"active", kCardHover}}},
        {"bordercolor", {{"active", ACCENT}}},
        {"lightcolor", {{"active", kCardHover}}},
        {"darkcolor", {{"active", kCardHover}}}},
       {}},
      {"Ghost.TButton",
       {{"padding", tk::px({10, 5})},
        {"background", SIDE},
        {"bordercolor", SIDE},
        {"lightcolor", SIDE},
        {"darkcolor", SIDE},
        {"foreground", MUTED}},
       join({{"foreground", {{"active", ACCENT}}}},
            each({"background", "bordercolor", "lightcolor", "darkcolor"},
                 "active", SIDE)),
       {}},
  };
  // Clam's own sizes are pixels that do not grow with the DPI: given here
  // (same values at 96 DPI) so they grow with the rest.
  const std::pair<const char*, int> fields[] = {
      {"TEntry", 0}, {"TCombobox", 14}, {"TSpinbox", 10}};
  for (const auto& [name, arrow] : fields) {
    s.push_back({name,
                 {{"fieldbackground", PANEL},
                  {"foreground", TEXT},
                  {"background", PANEL2},
                  {"bordercolor", LINE},
                  {"lightcolor", PANEL},
                  {"darkcolor", PANEL},
                  {"padding", tk::px(5)},
                  {"arrowcolor", TEXT},
                  {"insertcolor", TEXT}},
                 {{"bordercolor", {{"focus", ACCENT}}},
                  {"lightcolor", {{"focus", PANEL}}},
                  {"fieldbackground", {{"readonly", PANEL}, {"disabled", BG}}},
                  {"foreground", {{"disabled", kDisabledText}}}},
                 {}});
    if (arrow > 0) s.back().options.emplace_back("arrowsize", tk::px(arrow));
  }
  return s;
}

// Step 3: classic widgets that Tk creates by itself take these.
const std::pair<const char*, const char*> kOptionDatabase[] = {
    {"*TCombobox*Listbox.background", PANEL},
    {"*TCombobox*Listbox.foreground", TEXT},
    {"*TCombobox*Listbox.selectBackground", ACCENT},
    {"*TCombobox*Listbox.selectForeground", ON_ACCENT},
    {"*Menu.background", PANEL},
    {"*Menu.foreground", TEXT},
    {"*Menu.activeBackground", ACCENT},
    {"*Menu.activeForeground", ON_ACCENT},
};

// Step 4: the remaining styles.
std::vector<StyleSpec> second_styles() {
  std::vector<StyleSpec> s;
  for (const char* name : {"TCheckbutton", "TRadiobutton"}) {
    s.push_back(
        {name,
         {{"background", BG},
          {"foreground", TEXT},
          {"indicatorbackground", PANEL},
          {"indicatorforeground", ON_ACCENT},
          {"upperbordercolor", LINE},
          {"lowerbordercolor", LINE},
          {"indicatorsize", tk::px(10)},
          {"indicatormargin", tk::px({1, 1, 4, 1})}},
         {{"background", {{"active", BG}}},
          {"indicatorbackground", {{"selected", ACCENT}, {"pressed", PANEL2}}}},
         {}});
  }
  const std::vector<StyleSpec> rest = {
      {"Treeview",
       {{"background", PANEL},
        {"fieldbackground", PANEL},
        {"foreground", TEXT},
        {"rowheight", tk::px(30)},
        {"bordercolor", LINE},
        {"lightcolor", PANEL},
        {"darkcolor", PANEL}},
       {{"background", {{"selected", ACCENT}}},
        {"foreground", {{"selected", ON_ACCENT}}}},
       {}},
      {"Treeview.Heading",
       {{"background", PANEL2},
        {"foreground", MUTED},
        {"relief", "flat"},
        {"bordercolor", LINE},
        {"lightcolor", PANEL2},
        {"darkcolor", PANEL2},
        {"font", semibold(10)},
        {"padding", tk::px(6)}},
       {{"background", {{"active", LINE}}}, {"foreground", {{"active", TEXT}}}},
       {}},
      // The tree area alone: no field border, no padding around the rows.
      {"Nav.Treeview",
       {{"background", SIDE},
        {"fieldbackground", SIDE},
        {"borderwidth", 0},
        {"rowheight", tk::px(34)}},
       {{"background", {{"selected", ACCENT}}},
        {"foreground", {{"selected", ON_ACCENT}}}},
       tk::Value(std::vector<tk::Value>{tk::Value("Treeview.treearea"),
                                        tk::Value("-sticky"),
                                        tk::Value("nswe")})},
      {"TNotebook",
       {{"background", BG},
        {"bordercolor", LINE},
        {"tabmargins", tk::px({2, 4, 2, 0})}},
       {},
       {}},
      {"TNotebook.Tab",
       {{"background", PANEL},
        {"foreground", MUTED},
        {"padding", tk::px({14, 6})},
        {"bordercolor", LINE},
        {"lightcolor", PANEL},
        {"darkcolor", PANEL}},
       {{"background", {{"selected", PANEL2}}},
        {"foreground", {{"selected", ACCENT}}},
        {"lightcolor", {{"selected", PANEL2}}}},
       {}},
      {"TLabelframe",
       {{"background", BG},
        {"bordercolor", LINE},
        {"lightcolor", BG},
        {"darkcolor", BG}},
       {},
       {}},
      {"TLabelframe.Label",
       {{"background", BG}, {"foreground", ACCENT}, {"font", semibold(10)}},
       {},
       {}},
      {"TSeparator", {{"background", LINE}}, {}, {}},
  };
  s.insert(s.end(), rest.begin(), rest.end());
  // All vertical ones first, then all horizontal ones.
  for (std::string orient : {"Vertical", "Horizontal"}) {
    s.push_back({orient + ".TScrollbar",
                 {{"background", PANEL2},
                  {"troughcolor", BG},
                  {"bordercolor", BG},
                  {"lightcolor", PANEL2},
                  {"darkcolor", PANEL2},
                  {"arrowcolor", MUTED},
                  {"gripcount", 0},
                  {"arrowsize", tk::px(14)}},
                 {{"background", {{"active", LINE}}}},
                 {}});
    s.push_back({orient + ".TProgressbar",
                 {{"background", ACCENT},
                  {"troughcolor", PANEL},
                  {"bordercolor", LINE},
                  {"lightcolor", ACCENT},
                  {"darkcolor", ACCENT}},
                 {},
                 {}});
    s.push_back({orient + ".TScale",
                 {{"background", ACCENT},
                  {"troughcolor", PANEL2},
                  {"bordercolor", LINE},
                  {"lightcolor", ACCENT},
                  {"darkcolor", ACCENT}},
                 {},
                 {}});
  }
  return s;
}

void run(const std::vector<tk::Value>& words) {
  tk::call(std::span<const tk::Value>(words));
}

// Style settings go straight to ttk, never through the option-list path:
// they are palette colours already and must not be translated.
void apply(const StyleSpec& spec) {
  std::vector<tk::Value> words{"ttk::style", "configure", spec.name};
  for (const auto& [name, value] : spec.options) {
    words.emplace_back("-" + name);
    words.push_back(value);
  }
  run(words);
  if (!spec.maps.empty()) {
    std::vector<tk::Value> map{"ttk::style", "map", spec.name};
    for (const StateMap& m : spec.maps) {
      std::vector<tk::Value> pairs;
      for (const auto& [state, value] : m.states) {
        pairs.emplace_back(state);
        pairs.emplace_back(value);
      }
      map.emplace_back(std::string("-") + m.option);
      map.emplace_back(std::move(pairs));
    }
    run(map);
  }
  if (spec.layout) run({"ttk::style", "layout", spec.name, *spec.layout});
}

}  // namespace

void style(const tk::Widget& root) {
  // Built at each call: their pixel sizes follow the current scale.
  const std::vector<StyleSpec> first = first_styles();
  const std::vector<StyleSpec> second = second_styles();

  tk::call({"ttk::style", "theme", "use", "clam"});
  for (const StyleSpec& s : first) apply(s);
  // At the default (interactive) priority; they reach widgets created
  // from now on.
  for (const auto& [pattern, value] : kOptionDatabase)
    tk::call({"option", "add", pattern, value});
  for (const StyleSpec& s : second) apply(s);
  // Through the option-list path like every widget option; BG is no
  // source colour, so the translation leaves it.
  root.configure({{"background", BG}});
  tk_dialogs(root);
  dark_titlebar(root);
  clipboard_keys(root);
}

}  // namespace theme
