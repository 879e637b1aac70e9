// QuickLauncher: named profiles (the page calls them modes) of programs,
// folders and web addresses, everything in the selected profile opened
// with one press. The profiles live in launcher.json in the data folder:
// one JSON object whose members, in the selector's order, are the profile
// names with their lists of item texts, written whole after every change.
// Without a readable file the tool starts from one empty profile "الشغل",
// written only with the first change.
//
// Main thread only. A failed save throws out of the handler that saved
// (the toolkit reports it); the profiles stay changed in memory, and a
// line on the page says so until a later save works. Items
// that cannot be opened are never reported: they are left out of the
// count.
#ifndef QV_TOOLS_DAILY_QUICK_LAUNCHER_H_
#define QV_TOOLS_DAILY_QUICK_LAUNCHER_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "helpers/store/json_store.h"
#include "helpers/widgets/data_file.h"
#include "standalone/tool.h"
#include "toolkit/widgets.h"
#include "tools_daily/tools_daily.h"

namespace tools_daily {

class QuickLauncher {
 public:
  static constexpr std::string_view name = "منفذ المهام بضغطة";
  static constexpr std::string_view category = CAT;
  QV_TOOL_CLASS(QuickLauncher);

  static constexpr std::string_view FILE = "launcher.json";
  static constexpr std::string_view DEFAULT_PROFILE = "الشغل";

  void build(const tk::Widget& parent);

  // Refills the selector and selects `pick`, else the present text when
  // it names a profile, else the first profile; with no profile the text
  // stays as it is. Then show().
  void refresh(const std::optional<std::string>& pick = std::nullopt);
  // Refills the item list from the profile the selector's text names
  // (none: empty list).
  void show();
  // Writes the profiles, then show().
  void save();
  // Appends a non-empty `item` to the selected profile and saves; does
  // nothing without a selected profile.
  void add(const std::string& item);
  void add_program();
  void add_folder();
  void add_url();
  // Deletes the selected entry of the item list from the profile.
  void remove();
  void new_profile();
  void del_profile();
  // Opens every item of the selected profile; the status line tells how
  // many counted.
  void launch();

  // The icon of an item, decided now: "🌐" for a web address (begins with
  // "http"), "📁" for a folder that exists, "🖥" for anything else.
  static std::string_view icon(const std::string& item);
  // What add_url adds for a typed answer: unchanged when it begins with
  // "http", else trimmed and behind "https://"; nothing for a blank one.
  static std::optional<std::string> url_item(const std::string& answer);
  // The profiles that can be read from a stored value: members whose
  // values are not lists become empty profiles, list elements that are
  // not text and profiles without a name are dropped. Gives nullopt for
  // a value that is not an object. Sets `repaired` when anything was
  // left out or changed.
  static std::optional<helpers::Json> readable(const helpers::Json& stored,
                                               bool& repaired);

  // What launch hands items to; tests replace them. `url` gets web
  // addresses, which always count (a browser that cannot be started is
  // not reported); `path` gets everything else and tells whether the
  // system started it.
  struct Opener {
    std::function<void(const std::string& url)> url;
    std::function<bool(const std::string& path)> path;
  };
  Opener opener = system_opener();
  static Opener system_opener();

  // Profile name -> list of item texts, in the selector's order.
  helpers::Json data = helpers::Json::object();
  tk::Combobox sel;
  tk::Listbox lb;
  tk::Widget status;
  // launcher.json, and the page's line when saving it failed.
  helpers::DataFile data_file;

 private:
  // The profile the selector's text names, or nullptr.
  helpers::Json* selected();
  void load();
  void write();
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_QUICK_LAUNCHER_H_
