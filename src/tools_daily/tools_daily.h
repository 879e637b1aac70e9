// The daily tools: the category shared by all five and the list of the
// module's tool classes.
#ifndef QV_TOOLS_DAILY_TOOLS_DAILY_H_
#define QV_TOOLS_DAILY_TOOLS_DAILY_H_

#include <string_view>

namespace tools_daily {

inline constexpr std::string_view CAT = "أدوات يومية";

// The module's tool classes, in listing order, as product identifiers.
// Each program is started with its own class, so nothing in this build
// reads the list; it is kept for a launcher that lists the module's tools.
inline constexpr std::string_view TOOLS[] = {
    "Pomodoro", "SiteBlocker", "Converter", "StickyNotes", "QuickLauncher"};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_TOOLS_DAILY_H_
