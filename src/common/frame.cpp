#include "common/frame.h"

#include <cmath>
#include <exception>

#include "common/frame_internal.h"
#include "common/identity.h"
#include "common/links.h"
#include "common/links_internal.h"
#include "common/startup.h"
#include "helpers/log/log.h"
#include "helpers/tasks/task_runner.h"
#include "platform/browser.h"
#include "settings/settings.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace common {
namespace {

using tk::Value;

// The footer looks for a finished links refresh every 500 ms, 21 times.
constexpr helpers::Polling kLinkChecks{500, 500, 21};

UrlOpener& url_opener() {
  static UrlOpener* opener = new UrlOpener;
  return *opener;
}

const Rights& rights() {
  static const Rights* r = new Rights(_rights(SETTINGS()));
  return *r;
}

// Destroys the links box's children and makes a label for each current
// link, the first one leftmost.
void draw_links(const tk::Widget& box) {
  if (!box.exists()) return;
  for (const tk::Widget& child : box.children()) child.destroy();
  for (const Link& link : current_links().links) {
    _link(box, link.name, link.url)
        .pack({{"side", "left"}, {"padx", tk::px(6)}});
  }
}

// Reads the links page on a worker, once the window has been drawn, and,
// when that rewrote the cache, draws the links again from it.
void refresh_links(const tk::Widget& bar, const tk::Widget& box) {
  after_first_paint(bar, [bar, box] {
    try {
      // Read here, on the main thread, and handed over by value (or, for
      // the CA file, fixed before the worker reads it).
      std::string page_api = LINKS_PAGE_API();
      (void)settings::ca_file();
      std::filesystem::path cache = _cache_file();
      helpers::run_bg(
          bar,
          [page_api = std::move(page_api), cache = std::move(cache)] {
            return _refresh_links(page_api, cache, {});
          },
          [box](helpers::Outcome<bool> wrote) {
            if (wrote.index() == 0 && std::get<0>(wrote)) draw_links(box);
          },
          {}, kLinkChecks);
    } catch (...) {
      // No refresh: the links drawn at start stay.
      helpers::log_failure("links refresh",
                           helpers::describe(std::current_exception()));
    }
  });
}

}  // namespace

void open_url(const std::string& url) {
  if (!url.starts_with("https://")) return;
  try {
    if (url_opener()) {
      url_opener()(url);
    } else {
      platform::open_in_browser(url);
    }
  } catch (const std::exception& e) {
    // A browser that cannot be started is not reported to the user.
    helpers::log_failure("open in browser", e.what());
  }
}

UrlOpener set_url_opener(UrlOpener opener) {
  UrlOpener previous = std::move(url_opener());
  url_opener() = std::move(opener);
  return previous;
}

Rights _rights(const helpers::Json& settings) {
  auto text = [&settings](const char* key, const char* fallback) {
    auto it = settings.find(key);
    if (it != settings.end() && it->is_string() &&
        !it->get_ref<const std::string&>().empty()) {
      return it->get<std::string>();
    }
    return std::string(fallback);
  };
  Rights r;
  r.owner_en = text("owner_en", BRAND_EN);
  r.owner_ar = text("owner_ar", BRAND);
  r.ar = std::string("© ") + COPYRIGHT_YEAR + " " + r.owner_ar +
         " — كل الحقوق محفوظة";
  r.en = std::string("© ") + COPYRIGHT_YEAR + " " + r.owner_en +
         ". All rights reserved.";
  return r;
}

const std::string& COPYRIGHT_OWNER() { return rights().owner_en; }
const std::string& RIGHTS_AR() { return rights().ar; }
const std::string& RIGHTS_EN() { return rights().en; }

int _logo_size(double scale) {
  const double want = 34.0 * scale;
  int best = 34;
  for (int size : {51, 68}) {
    // Strictly closer only: a tie keeps the smaller size.
    if (std::abs(size - want) < std::abs(best - want)) best = size;
  }
  return best;
}

std::optional<tk::PhotoImage> brand_image(const tk::Widget& window,
                                          const std::string& kind) {
  try {
    double per_inch = std::stod(tk::call({"winfo", "fpixels", window, "1i"}));
    std::string file =
        kind + "_" + std::to_string(_logo_size(per_inch / 96.0)) + ".png";
    return tk::PhotoImage::from_file(resource({"brand", file}));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

tk::Widget _link(const tk::Widget& parent, const std::string& text,
                 const std::string& url, const std::string& color,
                 const Value& font) {
  tk::Widget label = tk::make(parent, "label",
                              {{"text", text},
                               {"background", parent.cget("background")},
                               {"foreground", color},
                               {"font", font},
                               {"cursor", "hand2"}});
  label.bind("<Enter>", [label](tk::Event&) {
    label.configure({{"foreground", theme::ACCENT}});
  });
  label.bind("<Leave>", [label, color](tk::Event&) {
    label.configure({{"foreground", color}});
  });
  label.bind("<Button-1>", [url](tk::Event&) { open_url(url); });
  return label;
}

tk::Widget brand_header(const tk::Widget& root, const std::string& title,
                        const std::string& subtitle) {
  using theme::SIDE;
  tk::Widget bar = tk::make(root, "frame", {{"background", SIDE}});
  bar.pack({{"side", "top"}, {"fill", "x"}});
  tk::make(root, "frame", {{"height", tk::px(1)}, {"background", theme::LINE}})
      .pack({{"side", "top"}, {"fill", "x"}});

  tk::Widget logo;
  if (std::optional<tk::PhotoImage> image = brand_image(root, "logo")) {
    logo = tk::make(bar, "label",
                    {{"image", *image},
                     {"background", SIDE},
                     {"borderwidth", 0},
                     {"cursor", "hand2"}});
    // The label keeps its image: Tk deletes a photo with its last handle.
    logo.register_callback([image] {});
    logo.bind("<Button-1>", [](tk::Event&) { open_url(settings::site_url()); });
  } else {
    logo = tk::make(bar, "label",
                    {{"text", BRAND},
                     {"foreground", theme::ACCENT},
                     {"background", SIDE},
                     {"font", helpers::tk_font(15, " Semibold")}});
  }
  logo.pack(
      {{"side", "right"}, {"padx", tk::px({10, 16})}, {"pady", tk::px(10)}});

  tk::make(bar, "frame", {{"width", tk::px(1)}, {"background", theme::LINE}})
      .pack({{"side", "right"}, {"fill", "y"}, {"pady", tk::px(14)}});

  tk::Widget names = tk::make(bar, "frame", {{"background", SIDE}});
  names.pack({{"side", "right"}, {"padx", tk::px(14)}});
  tk::make(names, "label",
           {{"text", title},
            {"foreground", theme::TEXT},
            {"background", SIDE},
            {"font", helpers::tk_font(14, " Semibold")}})
      .pack({{"anchor", "e"}});
  if (!subtitle.empty()) {
    tk::make(names, "label",
             {{"text", subtitle},
              {"foreground", theme::MUTED},
              {"background", SIDE},
              {"font", helpers::tk_font(9)}})
        .pack({{"anchor", "e"}});
  }

  tk::Widget left = tk::make(bar, "frame", {{"background", SIDE}});
  left.pack({{"side", "left"}, {"padx", tk::px(12)}});
  CurrentLinks links = current_links();
  if (!links.donate_url.empty()) {
    // The address is looked up again at each press: a refresh may have
    // changed it since the header was built.
    tk::make(left, "ttk::button",
             {{"text", links.donate_label},
              {"style", "Accent.TButton"},
              {"command",
               tk::Command([] { open_url(current_links().donate_url); })}})
        .pack({{"side", "left"}, {"padx", tk::px({0, 8})}});
  }
  return left;
}

tk::Widget footer(const tk::Widget& root) {
  using theme::MUTED;
  using theme::SIDE;
  tk::Widget bar = tk::make(root, "frame", {{"background", SIDE}});
  bar.pack({{"side", "bottom"}, {"fill", "x"}});
  tk::make(root, "frame", {{"height", tk::px(1)}, {"background", theme::LINE}})
      .pack({{"side", "bottom"}, {"fill", "x"}});

  tk::make(bar, "label",
           {{"text", RIGHTS_AR()},
            {"foreground", MUTED},
            {"background", SIDE},
            {"font", helpers::tk_font(9)}})
      .pack(
          {{"side", "right"}, {"padx", tk::px({0, 14})}, {"pady", tk::px(6)}});
  tk::make(bar, "label",
           {{"text", RIGHTS_EN()},
            {"foreground", MUTED},
            {"background", SIDE},
            {"font", helpers::tk_font(9)}})
      .pack({{"side", "right"}, {"padx", tk::px(4)}});
  tk::make(bar, "label",
           {{"text", std::string("v") + VERSION},
            {"foreground", MUTED},
            {"background", SIDE},
            {"font", helpers::tk_font(8)}})
      .pack({{"side", "right"}, {"padx", tk::px(8)}});

  tk::Widget box = tk::make(bar, "frame", {{"background", SIDE}});
  box.pack({{"side", "left"}, {"padx", tk::px(10)}});
  draw_links(box);

  refresh_links(bar, box);
  return bar;
}

tk::Widget rights_bar(const tk::Widget& root) { return footer(root); }

}  // namespace common
