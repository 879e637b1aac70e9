// The update notice: asks the maker's site in the background whether a
// newer version exists and, if so, adds a button to the header's button
// frame that explains what is new and offers the download page.
//
// Main thread only. update_button returns at once; the check runs through
// helpers::run_bg (its worker touches no widget) anchored on `parent`: a
// poll that finds `parent` gone stops silently; a result that arrives
// after the last poll is dropped. No failure is ever shown.
#ifndef QV_COMMON_UPDATE_NOTICE_H_
#define QV_COMMON_UPDATE_NOTICE_H_

#include <functional>
#include <optional>
#include <string>

#include "site_client/site_api.h"
#include "toolkit/widget.h"

namespace common {

inline constexpr const char* UPDATE_BUTTON_TEXT = "⬆ تحديث جديد";
inline constexpr const char* UPDATE_TITLE = "تحديث جديد";
inline constexpr const char* UPDATE_QUESTION = "أفتح صفحة التحميل؟";

// Starts the version check of `product` against VERSION once the window
// has been drawn (common::after_first_paint); shows the button in
// `parent` (the header's button frame) when a newer version is reported
// within the polls: the first 800 ms after the check started, then every
// 500 ms, at most 31.
void update_button(const tk::Widget& parent, const std::string& product);

// When the holder is polled: after first_ms, then every every_ms, at most
// `polls` times.
struct NoticeTiming {
  int first_ms = 800;
  int every_ms = 500;
  int polls = 31;
};
using UpdateCheck = std::function<std::optional<site_client::UpdateRecord>()>;

}  // namespace common

#endif  // QV_COMMON_UPDATE_NOTICE_H_
