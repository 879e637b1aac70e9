#include "tools_daily/quick_launcher.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "helpers/text/text.h"
#include "helpers/widgets/page_blocks.h"
#include "platform/browser.h"
#include "platform/opener.h"
#include "platform/utf8_path.h"
#include "toolkit/access/tree.h"
#include "toolkit/dialogs.h"
#include "toolkit/reading_order.h"
#include "toolkit/screen_scale.h"

namespace tools_daily {

using helpers::Json;
using tk::Value;

namespace {

// Compares the first four bytes, case included. icon(), url_item() and launch() share this test,
// so an item drawn with the globe is also one that goes to the browser.
bool is_web(const std::string& item) { return item.starts_with("http"); }

// Item texts are UTF-8. Building a path straight from a std::string would, on Windows, read the
// bytes in the active code page and miss names in Arabic, for example.
std::filesystem::path item_path(const std::string& item) {
  return platform::u8path(item);
}

}  // namespace

std::string_view QuickLauncher::icon(const std::string& item) {
  if (is_web(item)) return "🌐";
  // With an error_code a path that is missing or cannot be examined gives false instead of
  // throwing, so one dead item cannot stop the list from being drawn.
  std::error_code ec;
  if (!item.empty() && std::filesystem::is_directory(item_path(item), ec)) {
    return "📁";
  }
  return "🖥";
}

std::optional<std::string> QuickLauncher::url_item(const std::string& answer) {
  if (is_web(answer)) return answer;
  std::string trimmed(helpers::trim(answer));
  // Blank would give a bare "https://"; spaces before "http" would give
  // the scheme twice.
  if (trimmed.empty()) return std::nullopt;
  if (is_web(trimmed)) return trimmed;
  return "https://" + trimmed;
}

// `repaired` is only raised here, never lowered, so the caller has to start it at false.
std::optional<Json> QuickLauncher::readable(const Json& stored,
                                            bool& repaired) {
  if (!stored.is_object()) {
    repaired = true;
    return std::nullopt;
  }
  // For example {"a": 5, "": ["x"], "b": ["y", 1]} becomes {"a": [], "b": ["y"]}, with `repaired`
  // set.
  Json out = Json::object();
  for (const auto& [profile, items] : stored.items()) {
    // The page takes an empty selector text for "no profile".
    if (profile.empty()) {
      repaired = true;
      continue;
    }
    Json kept = Json::array();
    if (!items.is_array()) repaired = true;
    if (items.is_array()) {
      for (const Json& item : items) {
        // show() and launch() read each element as a string without testing it and would throw on
        // another type. This check is what lets them.
        if (item.is_string()) {
          kept.push_back(item);
        } else {
          repaired = true;
        }
      }
    }
    out[profile] = std::move(kept);
  }
  return out;
}

QuickLauncher::Opener QuickLauncher::system_opener() {
  return Opener{platform::open_in_browser, platform::open_path};
}

void QuickLauncher::build(const tk::Widget& parent) {
  helpers::header(parent, std::string(name),
                  "اعمل «وضع» (زي: الشغل، المذاكرة، اللعب) فيه البرامج "
                  "والمواقع والفولدرات اللي بتفتحها كل يوم، وافتحهم كلهم "
                  "بضغطة.");

  tk::Widget profiles = helpers::row(parent);
  tk::make(profiles, "ttk::label", {{"text", "الوضع:"}})
      .pack({{"side", "right"}});
  sel = tk::make<tk::Combobox>(
      profiles, "ttk::combobox",
      {{"state", "readonly"}, {"width", 20}, {"justify", "right"}});
  sel.pack({{"side", "right"}, {"padx", tk::px(6)}});
  sel.bind("<<ComboboxSelected>>", [this](tk::Event&) { show(); });
  tk::make(profiles, "ttk::button",
           {{"text", "وضع جديد"},
            {"command", tk::Command([this] { new_profile(); })}})
      .pack({{"side", "right"}, {"padx", tk::px(4)}});
  tk::make(profiles, "ttk::button",
           {{"text", "امسح الوضع"},
            {"command", tk::Command([this] { del_profile(); })}})
      .pack({{"side", "right"}});

  tk::Widget adds = helpers::row(parent);
  tk::make(adds, "ttk::button",
           {{"text", "➕ برنامج"},
            {"command", tk::Command([this] { add_program(); })}})
      .pack({{"side", "right"}});
  tk::make(
      adds, "ttk::button",
      {{"text", "➕ فولدر"}, {"command", tk::Command([this] { add_folder(); })}})
      .pack({{"side", "right"}, {"padx", tk::px(4)}});
  tk::make(
      adds, "ttk::button",
      {{"text", "➕ موقع"}, {"command", tk::Command([this] { add_url(); })}})
      .pack({{"side", "right"}});
  tk::make(
      adds, "ttk::button",
      {{"text", "شيل المحدد"}, {"command", tk::Command([this] { remove(); })}})
      .pack({{"side", "right"}, {"padx", tk::px(12)}});

  lb = tk::make<tk::Listbox>(
      parent, "listbox",
      {{"font", Value(std::vector<Value>{helpers::FONT, 11})},
       {"height", 12},
       {"selectmode", "browse"},
       // Selecting text elsewhere (the selector, a dialog's entry) must
       // not drop the entry that "شيل المحدد" is about to remove.
       {"exportselection", false}});
  lb.pack({{"fill", "both"}, {"expand", true}, {"pady", tk::px(6)}});
  lb.bind("<Delete>", [this](tk::Event&) { remove(); });
  tk::access::set_name(lb, std::string(name));

  tk::make(parent, "ttk::button",
           {{"text", "🚀 افتح الكل"},
            {"style", "Accent.TButton"},
            {"command", tk::Command([this] { launch(); })}})
      .pack({{"anchor", "e"}});
  status = tk::make(parent, "ttk::label", {{"text", ""}});
  status.pack({{"anchor", "e"}});

  data_file = helpers::DataFile(FILE, parent);
  load();
  refresh();
  tk::order_for_reading(parent);
}

void QuickLauncher::load() {
  bool repaired = false;
  // Profile by profile: one damaged profile costs that profile alone.
  Json stored = data_file.load_records();
  // A file whose every profile is lost is as good as none.
  if (stored.is_object() && stored.empty() && data_file.damaged() > 0) {
    stored = Json();
  }
  std::optional<Json> profiles = readable(stored, repaired);
  if (profiles) {
    data = std::move(*profiles);
  } else {
    data = Json::object();
    data[std::string(DEFAULT_PROFILE)] = Json::array();
  }
  // A file that does not hold profiles as written is the user's data all
  // the same: it is kept aside before anything replaces it.
  if (repaired) data_file.mark_unusable();
  if (std::size_t n = data_file.damaged(); n > 0) {
    data_file.tell_damaged(
        n == 1 ? "⚠ وضع في الملف كان بايظ ومتقريش، والباقي اتفتح عادي."
               : "⚠ " + std::to_string(n) +
                     " أوضاع في الملف كانوا بايظين ومتقروش، والباقي اتفتح "
                     "عادي.");
  }
}

void QuickLauncher::write() { data_file.save(data); }

// The pointer leads into `data`: use it at once, and look it up again after a profile is added or
// erased. A blank selector finds nothing, as neither readable() nor new_profile() lets an empty
// name in.
Json* QuickLauncher::selected() {
  auto it = data.find(sel.get());
  if (it == data.end() || !it->is_array()) return nullptr;
  return &*it;
}

// `pick` is not checked against `data`; the caller must pass the name of an existing profile.
void QuickLauncher::refresh(const std::optional<std::string>& pick) {
  std::vector<std::string> names;
  for (const auto& [profile, items] : data.items()) names.push_back(profile);
  sel.set_values(names);
  if (!names.empty()) {
    if (pick) {
      sel.set(*pick);
    } else if (!data.contains(sel.get())) {
      sel.set(names.front());
    }
  }
  // Setting the selector from code raises no <<ComboboxSelected>>, so the list is redrawn by hand.
  show();
}

void QuickLauncher::show() {
  // Cleared before the lookup, so that no old rows stay behind when no profile is selected.
  lb.clear();
  const Json* profile = selected();
  if (profile == nullptr) return;
  std::vector<std::string> rows;
  rows.reserve(profile->size());
  for (const Json& item : *profile) {
    const std::string& text = item.get_ref<const std::string&>();
    rows.push_back(std::string(icon(text)) + "  " + text);
  }
  lb.insert("end", rows);
}

void QuickLauncher::save() {
  write();
  // The page may be gone by now; the data is written either way, and only the redraw depends on
  // the widget.
  if (lb.exists()) show();
}

void QuickLauncher::add(const std::string& item) {
  Json* profile = selected();
  // Duplicates are not looked for: an item added twice has two rows and is opened twice.
  if (item.empty() || profile == nullptr) return;
  profile->push_back(item);
  save();
}

void QuickLauncher::add_program() {
  std::optional<std::string> path = tk::dialogs().open_file(
      lb, "", {{"برامج", {"*.exe", "*.lnk", "*.bat"}}, {"أي ملف", {"*.*"}}});
  if (path) add(*path);
}

void QuickLauncher::add_folder() {
  std::optional<std::string> path = tk::dialogs().choose_directory(lb, "");
  if (path) add(*path);
}

void QuickLauncher::add_url() {
  std::optional<std::string> answer =
      tk::dialogs().ask_string(lb, "موقع", "اكتب لينك الموقع:");
  if (!answer) return;
  if (std::optional<std::string> item = url_item(*answer)) add(*item);
}

void QuickLauncher::remove() {
  std::vector<int> chosen = lb.curselection();
  Json* profile = selected();
  if (chosen.empty() || profile == nullptr) return;
  auto pos = static_cast<std::size_t>(chosen.front());
  // A row beyond the list is ignored; a negative row, turned into a huge unsigned number, ends
  // here too.
  if (pos >= profile->size()) return;
  profile->erase(pos);
  save();
}

void QuickLauncher::new_profile() {
  std::optional<std::string> answer =
      tk::dialogs().ask_string(lb, "وضع جديد", "اسم الوضع:");
  if (!answer) return;
  std::string profile(helpers::trim(*answer));
  if (profile.empty()) return;
  // An existing profile of that name keeps its items and is selected.
  if (!data.contains(profile)) data[profile] = Json::array();
  write();
  refresh(profile);
}

void QuickLauncher::del_profile() {
  // Copied before the question is asked, so the profile erased is the one the question names.
  std::string profile = sel.get();
  if (profile.empty()) return;
  if (!tk::dialogs().ask_yes_no(lb, "تأكيد", "نمسح وضع «" + profile + "»؟")) {
    return;
  }
  data.erase(profile);
  // With no profile left the selector would go on naming the one just
  // deleted; blank, it names none.
  if (data.empty()) sel.set("");
  write();
  // The selector still names the erased profile, which `data` no longer contains, so refresh()
  // moves on to the first one left.
  refresh();
}

void QuickLauncher::launch() {
  int opened = 0;
  std::vector<std::string> items;
  if (const Json* profile = selected()) {
    // The texts are copied out, so the loop holds no reference into `data` while it calls the
    // opener.
    items = profile->get<std::vector<std::string>>();
  }
  for (const std::string& item : items) {
    if (is_web(item)) {
      try {
        opener.url(item);
      } catch (const std::exception&) {
        // A browser that cannot be started is not reported.
      }
      ++opened;
    } else {
      // Declared outside the try block, so an exception leaves it false and the item uncounted.
      // With two web addresses and one path that fails to start, the status line shows 2.
      bool started = false;
      try {
        started = opener.path(item);
      } catch (const std::exception&) {
        // Counted as a failure of the shell: skipped without a message.
      }
      if (started) ++opened;
    }
  }
  status.configure({{"text", "اتفتح " + std::to_string(opened) + " ✔"}});
}

}  // namespace tools_daily
