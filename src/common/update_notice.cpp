#include "common/update_notice.h"

#include "common/frame.h"
#include "common/identity.h"
#include "common/startup.h"
#include "common/update_notice_internal.h"
#include "helpers/log/log.h"
#include "helpers/tasks/task_runner.h"
#include "settings/settings.h"
#include "toolkit/dialogs.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace common {
namespace {

using site_client::UpdateRecord;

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
      .pack({{"side", "left"}, {"padx", tk::px({0, 8})}});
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
  helpers::run_bg(
      parent, std::move(check),
      [parent, product](helpers::Outcome<std::optional<UpdateRecord>> got) {
        // A failed check (or no thread for it) is no update.
        if (got.index() == 1) {
          helpers::log_failure("update check",
                               helpers::describe(std::get<1>(got)));
        } else if (std::get<0>(got)) {
          show_button(parent, product, *std::get<0>(got));
        }
      },
      {}, {timing.first_ms, timing.every_ms, timing.polls});
}

void update_button(const tk::Widget& parent, const std::string& product) {
  // Once the window has been drawn. Settings are read then, on the main
  // thread, before the worker needs them.
  after_first_paint(parent, [parent, product] {
    (void)settings::site_url();
    (void)settings::ca_file();
    _update_button(parent, product, [product] {
      return site_client::check_update(product, VERSION);
    });
  });
}

}  // namespace common
