#include "theme/tk_dialogs.h"

#include <cstdint>
#include <string>

#include "theme/hooks.h"
#include "theme/palette.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_text.h"
#include "toolkit/interp.h"
#include "toolkit/message_box.h"

namespace theme {
namespace {

// The classes of Tk's dialog toplevels: file chooser, folder chooser,
// colour chooser and message box.
constexpr const char* kDialogClasses[] = {"TkFDialog", "TkChooseDir",
                                          "TkColorDialog", "Dialog"};

// Classic-widget options of the dialogs, by option name. The option
// database reaches widgets that Tk's scripts create, which the toolkit's
// hooks never see.
constexpr std::pair<const char*, const char*> kDialogOptions[] = {
    {"background", PANEL},           {"foreground", TEXT},
    {"activeBackground", PANEL2},    {"activeForeground", TEXT},
    {"highlightBackground", PANEL},  {"highlightColor", ACCENT},
    {"insertBackground", TEXT},      {"selectBackground", ACCENT},
    {"selectForeground", ON_ACCENT}, {"disabledForeground", MUTED},
    {"troughColor", PANEL2},         {"Entry.background", PANEL2},
    {"Listbox.background", PANEL2},
};

// The binding tag added to the file list so its texts can be recoloured
// after Tk's own drawing, which paints deselected names black.
constexpr const char* kListTag = "QvDarkIconList";

// The file list is a canvas that Tk creates with a white background.
void darken_list(const std::string& canvas) {
  tk::call({canvas, "configure", "-background", PANEL2});
  std::vector<std::string> tags = tk::call_list({"bindtags", canvas});
  bool tagged = false;
  for (const std::string& t : tags) tagged = tagged || t == kListTag;
  if (!tagged) {
    std::vector<tk::Value> words{"bindtags", canvas};
    std::vector<tk::Value> list(tags.begin(), tags.end());
    list.emplace_back(kListTag);
    words.emplace_back(std::move(list));
    tk::call(std::span<const tk::Value>(words));
  }
  tk::call({canvas, "itemconfigure", "text", "-fill", TEXT});
  tk::call({canvas, "itemconfigure", "selectionText", "-fill", ON_ACCENT});
}

// Tk's colour chooser puts ":" after each looked-up label text; in a
// right-to-left label it belongs at the left end. A label already mended
// no longer ends with it.
void colon_to_the_left(const std::string& label) {
  std::string text = tk::call({label, "cget", "-text"});
  if (text.size() > 1 && text.back() == ':' && tk::has_rtl(text)) {
    text.pop_back();
    tk::call({label, "configure", "-text", ":" + text});
  }
}

// Calls `fix` on every window of the Tk class `cls` below `path`.
void each_of_class(const std::string& path, const char* cls,
                   void (*fix)(const std::string&)) {
  for (const std::string& child : tk::call_list({"winfo", "children", path})) {
    if (tk::call({"winfo", "class", child}) == cls) fix(child);
    each_of_class(child, cls, fix);
  }
}

// Each time a dialog of the class `dialog` shows, `fix` for every window
// of the class `cls` in it: Tk's scripts build them past our hooks.
void fix_when_shown(const char* dialog, const char* cls,
                    void (*fix)(const std::string&)) {
  tk::bind_class(dialog, "<Map>", [cls, fix](tk::Event& e) {
    try {
      each_of_class(e.widget, cls, fix);
    } catch (const tk::TclError&) {
      // Closed while being drawn.
    }
  });
}

void recolour_list(tk::Event& e) {
  try {
    tk::call({e.widget, "itemconfigure", "text", "-fill", TEXT});
    tk::call({e.widget, "itemconfigure", "selectionText", "-fill", ON_ACCENT});
  } catch (const tk::TclError&) {
    // The dialog went away meanwhile.
  }
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& dialog_texts() {
  static const std::vector<std::pair<std::string, std::string>> texts = {
      {"OK", "موافق"},
      {"Ok", "موافق"},
      {"Cancel", "إلغاء"},
      {"&Abort", "إنهاء"},
      {"&Retry", "حاول تاني"},
      {"&Ignore", "تجاهل"},
      {"&Open", "افتح"},
      {"&Save", "احفظ"},
      {"&Directory:", "الفولدر:"},
      {"File &name:", "اسم الملف:"},
      {"File &names:", "أسماء الملفات:"},
      {"Files of &type:", "نوع الملفات:"},
      {"&Selection:", "المختار:"},
      {"Show &Hidden Files and Directories", "اعرض الملفات والفولدرات المخفية"},
      {"Show &Hidden Directories", "اعرض الفولدرات المخفية"},
      {"All Files", "كل الملفات"},
      {"Replace existing file?", "تستبدل الملف الموجود؟"},
      {"File \"%1$s\" already exists.\nDo you want to overwrite it?",
       "الملف \"%1$s\" موجود قبل كده.\nعايز تكتب فوقه؟"},
      {"File \"%1$s\" already exists.\n\n",
       "الملف \"%1$s\" موجود قبل كده.\n\n"},
      {"File \"%1$s\" does not exist.", "الملف \"%1$s\" مش موجود."},
      {"Directory \"%1$s\" does not exist.", "الفولدر \"%1$s\" مش موجود."},
      {"Invalid file name \"%1$s\".", "اسم الملف \"%1$s\" مش مظبوط."},
      {"Cannot change to the directory \"%1$s\".\nPermission denied.",
       "مقدرتش أفتح الفولدر \"%1$s\".\nمعندكش صلاحية."},
      {"Error: %1$s", "حصلت مشكلة: %1$s"},
      {"Details >>", "التفاصيل"},
      {"&Red", "أحمر"},
      {"&Green", "أخضر"},
      {"&Blue", "أزرق"},
  };
  return texts;
}

const std::vector<std::pair<std::string, std::string>>& dialog_titles() {
  static const std::vector<std::pair<std::string, std::string>> titles = {
      {"Open", "فتح ملف"},     {"Open Multiple Files", "فتح كذا ملف"},
      {"Save As", "حفظ باسم"}, {"Choose Directory", "اختار فولدر"},
      {"Color", "اختار لون"},
  };
  return titles;
}

void tk_dialogs(const tk::Widget& root) {
  (void)root;
  if (tk::call({"tk", "windowingsystem"}) != "x11") return;

  // The texts travel with the dialogs' button labels, one table
  // (DIALOG_LABELS), through the toolkit's one way into msgcat; handed
  // over now, they are ready before any dialog opens.
  tk::set_dialog_labels(DIALOG_LABELS);
  tk::apply_dialog_labels();
  // The questions Tk's file chooser asks (replace a file?) come in the
  // program's own right-to-left box, as every other message box does.
  tk::route_tk_message_boxes();

  for (const char* cls : kDialogClasses) {
    for (const auto& [option, value] : kDialogOptions) {
      tk::call({"option", "add", std::string("*") + cls + "*" + option, value});
    }
  }

  // The bindings are the interpreter's: each new root binds them again.
  if (!tk::first_in_interp("qv-dialog-bindings")) return;
  fix_when_shown("TkFDialog", "Canvas", darken_list);
  fix_when_shown("TkChooseDir", "Canvas", darken_list);
  fix_when_shown("TkColorDialog", "Label", colon_to_the_left);
  for (const char* sequence : {"<ButtonRelease-1>", "<KeyRelease>", "<FocusIn>",
                               "<FocusOut>", "<Configure>"}) {
    tk::bind_class(kListTag, sequence, recolour_list);
  }
}

}  // namespace theme
