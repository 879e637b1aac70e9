#include "toolkit/dialogs.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/display_text.h"
#include "toolkit/message_box.h"
#include "toolkit/modal.h"
#include "toolkit/screen_scale.h"
#include "toolkit/variable.h"
#include "toolkit/widgets.h"

namespace tk {
namespace {

std::unique_ptr<Dialogs>& current() {
  static std::unique_ptr<Dialogs> d = std::make_unique<TkDialogs>();
  return d;
}

DialogLabels& labels() {
  static DialogLabels l;
  return l;
}
std::uint64_t g_labels_version = 1;

// The shown form of a catalogue text, line by line. Tk puts a path into
// the "%1$s" place after the lookup, so the place must come through
// whole: the two sides are shaped apart and laid out around it, right to
// left (what follows the path in reading stands left of it).
std::string visual_template(const std::string& logical) {
  static const std::string kPlace = "%1$s";
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = logical.find('\n', start);
    std::string line = logical.substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    std::size_t at = line.find(kPlace);
    if (at == std::string::npos) {
      out += to_visual(line);
    } else {
      out += to_visual(line.substr(at + kPlace.size())) + kPlace +
             to_visual(line.substr(0, at));
    }
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

// A file type label for a file chooser. Tk draws its own choosers on X11,
// which need the shown form like any label; on Windows they are the
// system's, which shapes and orders text itself in a left-to-right
// paragraph.
std::string dialog_text(const std::string& logical) {
  if (call({"tk", "windowingsystem"}) == "x11") return to_visual(logical);
  return to_embedded(logical);
}

// Standard dialogs are built from option lists with their parent window.
std::string run_dialog(const char* command, const Widget& parent,
                       const Options& opts) {
  apply_dialog_labels();
  std::vector<Value> words{Value(command)};
  OptionList ol = option_list(parent, opts);
  words.insert(words.end(), ol.begin(), ol.end());
  return call(std::span<const Value>(words));
}

std::string label_or(const std::string& label, const char* fallback) {
  return label.empty() ? fallback : label;
}

Value file_types(const std::vector<FileType>& types) {
  std::vector<Value> list;
  for (const auto& t : types) {
    list.emplace_back(
        std::vector<Value>{dialog_text(t.label), Value(t.patterns)});
  }
  return Value(std::move(list));
}

// A chooser's title option: none (left out) for an empty title, so the
// chooser keeps its own title instead of a blank one.
Value chooser_title(const std::string& title) {
  return title.empty() ? Value() : Value(title);
}

std::optional<std::string> nonempty(std::string s) {
  if (s.empty()) return std::nullopt;
  return s;
}

}  // namespace

void set_dialog_labels(DialogLabels l) {
  labels() = std::move(l);
  ++g_labels_version;
}

const DialogLabels& dialog_labels() { return labels(); }

void apply_dialog_labels() {
  // What this interpreter's message catalogue was given last.
  struct Applied {
    std::uint64_t version = 0;
    std::vector<std::string> locales;
  };
  try {
    call({"package", "require", "msgcat"});
    Applied now{g_labels_version, call_list({"::msgcat::mcpreferences"})};
    Applied& done = interp_data<Applied>("qv-dialog-labels");
    if (now.version == done.version && now.locales == done.locales) return;
    const DialogLabels& l = labels();
    const std::pair<const char*, const std::string*> buttons[] = {
        {"&Yes", &l.yes},
        {"&No", &l.no},
        {"&OK", &l.ok},
        {"&Cancel", &l.cancel}};
    // The lambda body is fixed; the texts are its arguments.
    const Value set_in_tk(
        std::vector<Value>{"args", "::msgcat::mcset {*}$args", "::tk"});
    for (const std::string& locale : now.locales) {
      for (const auto& [english, label] : buttons) {
        // An empty label gives Tk's own back.
        call({"apply", set_in_tk, locale, english,
              label->empty() ? std::string(english) : to_visual(*label)});
      }
      for (const auto& [english, text] : l.texts) {
        call({"apply", set_in_tk, locale, english, visual_template(text)});
      }
      for (const auto& [english, title] : l.titles) {
        call({"apply", set_in_tk, locale, english, title});
      }
    }
    done = std::move(now);
  } catch (const TclError&) {
    // No msgcat: the dialogs keep Tk's labels.
  }
}

Dialogs& dialogs() { return *current(); }

std::unique_ptr<Dialogs> set_dialogs(std::unique_ptr<Dialogs> d) {
  std::swap(current(), d);
  return d;
}

bool TkDialogs::ask_yes_no(const Widget& parent, const std::string& title,
                           const std::string& message) {
  return message_box(parent, {.icon = "question",
                              .type = "yesno",
                              .title = title,
                              .message = message}) == "yes";
}

void TkDialogs::show_message(const Widget& parent, const std::string& kind,
                             const std::string& title,
                             const std::string& message) {
  message_box(parent,
              {.icon = kind, .type = "ok", .title = title, .message = message});
}

std::optional<std::string> TkDialogs::choose_color(const Widget& parent,
                                                   const std::string& initial,
                                                   const std::string& title) {
  return nonempty(run_dialog("tk_chooseColor", parent,
                             {{"parent", parent},
                              {"initialcolor", initial},
                              {"title", chooser_title(title)}}));
}

std::optional<std::string> TkDialogs::open_file(
    const Widget& parent, const std::string& title,
    const std::vector<FileType>& types) {
  return nonempty(run_dialog("tk_getOpenFile", parent,
                             {{"parent", parent},
                              {"title", chooser_title(title)},
                              {"filetypes", file_types(types)}}));
}

std::optional<std::string> TkDialogs::save_file(
    const Widget& parent, const std::string& title,
    const std::vector<FileType>& types,
    const std::optional<std::string>& default_ext) {
  // A none value leaves the option out.
  return nonempty(run_dialog(
      "tk_getSaveFile", parent,
      {{"parent", parent},
       {"title", chooser_title(title)},
       {"filetypes", file_types(types)},
       {"defaultextension", default_ext ? Value(*default_ext) : Value()}}));
}

std::optional<std::string> TkDialogs::choose_directory(
    const Widget& parent, const std::string& title) {
  return nonempty(
      run_dialog("tk_chooseDirectory", parent,
                 {{"parent", parent}, {"title", chooser_title(title)}}));
}

std::optional<std::string> TkDialogs::ask_string(const Widget& parent,
                                                 const std::string& title,
                                                 const std::string& prompt) {
  Widget top = make(parent, "toplevel");
  // Hidden until placed, so it never flashes at the screen's corner.
  top.wm({"withdraw"});
  top.wm({"title", title});
  top.wm({"transient", Ref{parent.winfo("toplevel")}});
  top.wm({"resizable", false, false});
  Widget body = make(top, "ttk::frame", {{"padding", px(14)}});
  body.pack({{"fill", "both"}, {"expand", true}});
  make(body, "ttk::label", {{"text", prompt}}).pack({{"anchor", "e"}});
  StringVar text;
  Widget entry =
      make(body, "ttk::entry",
           {{"textvariable", text}, {"width", 40}, {"justify", "right"}});
  entry.pack({{"fill", "x"}, {"pady", px({6, 12})}});
  Widget buttons = make(body, "ttk::frame");
  buttons.pack({{"fill", "x"}});

  auto answer = std::make_shared<std::optional<std::string>>();
  Command ok = [top, text, answer] {
    *answer = text.get();
    top.destroy();
  };
  Command cancel = [top] { top.destroy(); };
  make(buttons, "ttk::button",
       {{"text", label_or(labels().ok, "OK")}, {"command", ok}})
      .pack({{"side", "right"}});
  make(buttons, "ttk::button",
       {{"text", label_or(labels().cancel, "Cancel")}, {"command", cancel}})
      .pack({{"side", "right"}, {"padx", px(8)}});
  // On the toplevel, so the keys work wherever the focus is inside it.
  top.bind("<Return>", [ok](Event&) { ok(); });
  top.bind("<KP_Enter>", [ok](Event&) { ok(); });
  top.bind("<Escape>", [cancel](Event&) { cancel(); });

  // Centred over the parent, never past the screen's top or left edge.
  update_idletasks();
  int x = parent.winfo_int("rootx") +
          (parent.winfo_int("width") - top.winfo_int("reqwidth")) / 2;
  int y = parent.winfo_int("rooty") +
          (parent.winfo_int("height") - top.winfo_int("reqheight")) / 2;
  top.wm({"geometry", "+" + std::to_string(std::max(x, 0)) + "+" +
                          std::to_string(std::max(y, 0))});
  run_modal(top, entry, parent.winfo("viewable") == "1");
  return *answer;
}

}  // namespace tk
