// SiteBlocker: blocks distracting sites in every browser at once through a
// marked block of 0.0.0.0 entries at the end of the system hosts file
// (the block's rules: hosts_block.h). The
// user ticks presets and may type further sites; one button writes the
// block, another removes it. Without administrator rights the new content
// goes to a temporary file that an elevated command copies over the hosts
// file. The hosts file is the only store: the page re-reads it 2500 ms
// after every change.
//
// The file is handled as bytes: everything outside the tool's block comes
// through a rewrite exactly as it was (other line ends, bytes that are not
// UTF-8); only the lines the tool adds use the system's line end. A hosts
// file that exists but cannot be read is never rewritten. Failures to
// read or write it are shown in the result box, never thrown out of a
// button's handler.
//
// Main thread only. The object is made once the Tk interpreter exists (its
// ticks and entry are Tk variables); pending re-reads die with it.
#ifndef QV_TOOLS_DAILY_SITE_BLOCKER_H_
#define QV_TOOLS_DAILY_SITE_BLOCKER_H_

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/hosts.h"
#include "platform/result.h"
#include "standalone/tool.h"
#include "toolkit/interp.h"
#include "toolkit/variable.h"
#include "toolkit/widgets.h"
#include "tools_daily/hosts_block.h"
#include "tools_daily/tools_daily.h"

namespace tools_daily {

class SiteBlocker {
 public:
  static constexpr std::string_view name = "حاجب المواقع المشتتة";
  static constexpr std::string_view category = CAT;
  QV_TOOL_CLASS(SiteBlocker);

  // The system hosts file, fixed when the program starts.
  static inline const std::filesystem::path HOSTS = platform::hosts_path();

  struct Preset {
    std::string_view label;
    std::string_view domains;  // separated by single spaces
  };
  static constexpr std::array<Preset, 8> PRESETS = {{
      {"فيسبوك", "facebook.com fb.com messenger.com"},
      {"إنستجرام", "instagram.com"},
      {"تيكتوك", "tiktok.com tiktokv.com"},
      {"يوتيوب", "youtube.com youtu.be"},
      {"إكس / تويتر", "x.com twitter.com"},
      {"سناب شات", "snapchat.com"},
      {"نتفليكس", "netflix.com"},
      {"ريديت", "reddit.com"},
  }};
  // Presets 1 to 3 start ticked.
  static constexpr std::size_t TICKED_AT_START = 3;
  static constexpr int SHOW_DELAY_MS = 2500;

  static constexpr std::string_view DESCRIPTION =
      "اقفل المواقع اللي بتضيّع وقتك أثناء المذاكرة أو الشغل، على كل "
      "المتصفحات مرة واحدة. الويندوز هيطلب موافقتك لأن التغيير بيتعمل في "
      "إعدادات النظام.";
  static constexpr std::string_view CUSTOM_LABEL = "مواقع تانية (افصل بمسافة):";
  static constexpr std::string_view BLOCK_TEXT = "🚫 اقفل";
  static constexpr std::string_view UNBLOCK_TEXT = "✅ افتح كل المواقع";
  static constexpr std::string_view HINT =
      "لو موقع لسه فاتح: اقفل المتصفح وافتحه تاني.";
  static constexpr std::string_view LISTED = "المقفول دلوقتي:";
  static constexpr std::string_view NOTHING_BLOCKED = "مفيش مواقع مقفولة.";
  static constexpr std::string_view BLOCKING = "جاري القفل...";
  static constexpr std::string_view UNBLOCKING = "جاري الفتح...";
  static constexpr std::string_view REFUSED =
      "اتلغى — لازم توافق على طلب الويندوز";
  // Elevation failed for another reason than a refusal (no elevation
  // tool, a program that cannot start): nothing was changed.
  static constexpr std::string_view ELEVATION_FAILED =
      "مقدرتش أطلب صلاحية المسؤول، فماغيّرتش ملف hosts.";
  // Before the typed pieces the last block left out, on a line of its
  // own under what the box shows.
  static constexpr std::string_view SKIPPED =
      "اتجاهلت دول لأنهم مش أسماء مواقع صالحة:";
  static constexpr std::string_view WARN_TITLE = "تنبيه";
  static constexpr std::string_view WARN_EMPTY = "اختار مواقع";
  // A hosts file that exists but cannot be read: nothing was changed.
  static constexpr std::string_view UNREADABLE =
      "مقدرتش أقرا ملف hosts، فماغيّرتش فيه حاجة.";
  // The new content could not be written (locked or read-only file, no
  // temporary file).
  static constexpr std::string_view WRITE_FAILED =
      "مقدرتش أكتب ملف hosts — ممكن يكون مقفول أو للقراية بس.";

  SiteBlocker();
  ~SiteBlocker();
  SiteBlocker(const SiteBlocker&) = delete;
  SiteBlocker& operator=(const SiteBlocker&) = delete;

  void build(const tk::Widget& parent);

  // The whole hosts file as bytes; empty when it cannot be read (a
  // missing file reads as empty).
  std::string current() const;
  // The names of the first block in the hosts file, as
  // hosts_block::listed gives them.
  std::vector<std::string> blocked() const;
  // Shows blocked() (or that nothing is blocked) in the result box, when
  // the box still exists.
  void show();
  // Makes `text` the content of the hosts file and flushes the DNS cache:
  // directly with administrator rights, else through a temporary file
  // copied by an elevated command that is not waited for. True when the
  // change was made or the command started; false when elevation was
  // refused or failed (the temporary file is then removed). Throws when
  // the file or the temporary file cannot be written.
  bool write(const std::string& text);
  // write with the kind and reason of a failed elevation.
  platform::Result<> write_hosts(const std::string& text);
  void block();
  void unblock();

  // The domains to block now: the ticked presets in table order, then the
  // typed sites, as hosts_block::domains gives them.
  std::vector<std::string> domains() const;

  // What write asks of the system; tests replace it.
  struct System {
    std::function<bool()> is_admin;
    std::function<platform::Result<>(const std::string& exe,
                                     const std::string& params)>
        elevate;
    std::function<void()> flush_dns;
  };
  static System system_calls();
  System system = system_calls();
  // The file the tool works on: HOSTS unless a test points it elsewhere.
  std::filesystem::path hosts = HOSTS;

  // Preset label -> tick, in the order of PRESETS.
  std::vector<std::pair<std::string_view, tk::BoolVar>> checks;
  tk::StringVar custom;
  tk::Text box;

 private:
  // The hosts file's bytes; "" when it is missing, nullopt when it exists
  // but cannot be read.
  std::optional<std::string> read_hosts() const;
  // Writes `text` and shows `progress`, or why it did not happen.
  void apply(const std::string& text, std::string_view progress);
  // The temporary copy, created exclusively in the temporary folder.
  std::filesystem::path temp_copy(const std::string& text) const;

  // `text`, and under it the typed pieces the last block left out.
  std::string with_skipped(std::string_view text) const;

  std::set<tk::TimerId> pending_;  // scheduled re-reads
  // What the last block left out of the typed sites; "unblock" clears it.
  std::vector<std::string> skipped_;
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_SITE_BLOCKER_H_
