#include "common/update_notice.h"

#include <atomic>
#include <memory>
#include <thread>

#include "common/frame.h"
#include "common/identity.h"
#include "common/settings.h"
#include "toolkit/dialogs.h"
#include "toolkit/widgets.h"

namespace common {
namespace {

using site_client::UpdateRecord;

// The one slot shared by the worker and the main thread. The worker
// writes `record` and then sets `filled` (release); the main thread reads
// `record` only after seeing `filled` (acquire).
struct Holder {
  std::optional<UpdateRecord> record;
  std::atomic<bool> filled{false};
};

void ask(const tk::Widget& parent, const std::string& product,
         const UpdateRecord& record) {
  tk::Widget owner = parent;
  if (auto top = tk::widget_for_path(parent.winfo("toplevel"))) owner = *top;
  std::string message = _update_message(record) + "\n\n" + UPDATE_QUESTION;
  if (tk::dialogs().ask_yes_no(owner, UPDATE_TITLE, message)) {
    open_url(site_client::download_url(product));
  }
}

void show_button(const tk::Widget& parent, const std::string& product,
                 const UpdateRecord& record) {
  tk::make(parent, "ttk::button",
           {{"text", UPDATE_BUTTON_TEXT},
            {"style", "Accent.TButton"},
            {"command", tk::Command([parent, product, record] {
               ask(parent, product, record);
             })}})
      .pack({{"side", "left"},
             {"padx", tk::Value(std::vector<tk::Value>{0, 8})}});
}

void poll(const tk::Widget& parent, const std::string& product,
          const std::shared_ptr<Holder>& holder, const NoticeTiming& timing,
          int n) {
  if (!parent.exists()) return;
  if (holder->filled.load(std::memory_order_acquire)) {
    if (holder->record) show_button(parent, product, *holder->record);
    return;
  }
  if (n + 1 >= timing.polls) return;
  tk::after(timing.every_ms, [parent, product, holder, timing, n] {
    poll(parent, product, holder, timing, n + 1);
  });
}

}  // namespace

std::string _update_message(const UpdateRecord& record) {
  std::string message = "فيه نسخة جديدة من البرنامج (" + record.version +
                        ") — إنت عندك " + VERSION + ".";
  if (!record.notes.empty()) message += "\n\nالجديد:\n" + record.notes;
  message +=
      "\n\nنزّل النسخة الجديدة من موقعنا وشغّلها مكان القديمة، "
      "وبياناتك هتفضل زي ما هي.";
  return message;
}

void _update_button(const tk::Widget& parent, const std::string& product,
                    UpdateCheck check, NoticeTiming timing) {
  auto holder = std::make_shared<Holder>();
  try {
    std::thread([holder, check = std::move(check)] {
      std::optional<UpdateRecord> record;
      try {
        record = check();
      } catch (...) {
        // A failed check is no update.
      }
      holder->record = std::move(record);
      holder->filled.store(true, std::memory_order_release);
    }).detach();
  } catch (...) {
    return;  // no thread: no check, no notice
  }
  tk::after(timing.first_ms, [parent, product, holder, timing] {
    poll(parent, product, holder, timing, 0);
  });
}

void update_button(const tk::Widget& parent, const std::string& product) {
  // Settings are read here, on the main thread, before the worker needs
  // them.
  (void)site_url();
  (void)ca_file();
  _update_button(parent, product, [product] {
    return site_client::check_update(product, VERSION);
  });
}

}  // namespace common
