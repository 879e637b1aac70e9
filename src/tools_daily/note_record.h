// The rules of one sticky note's record, apart from any window: what its
// list row shows, and how a record read from the file is made fit to show.
//
// Pure functions but for fresh_id (the system's random source); any thread;
// no Tk.
#ifndef QV_TOOLS_DAILY_NOTE_RECORD_H_
#define QV_TOOLS_DAILY_NOTE_RECORD_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "helpers/store/json_store.h"

namespace tools_daily::note_record {

// Yellow, green, blue, red, purple: new notes take them in turn.
inline constexpr std::array<std::string_view, 5> COLORS = {
    "#fef08a", "#bbf7d0", "#bfdbfe", "#fecaca", "#e9d5ff"};

// 8 lower-case hexadecimal digits from 4 random bytes.
std::string fresh_id();

// The text a list row shows for a note's text: its first non-blank line,
// trimmed, cut to 60 code points, or "(فاضية)" for a blank note; a view
// into `text` or into a constant.
std::string_view row_view(std::string_view text);

// "#" and six hexadecimal digits.
bool is_color(std::string_view s);
// A Tk geometry: WxH, optionally followed by [+-]X[+-]Y (X, Y may carry
// their own minus sign).
bool is_geometry(std::string_view s);

// The record made fit to show: a missing or empty id gets a fresh one, a
// text that is not a string becomes its JSON text (empty for null), a
// colour that is not one takes COLORS[position % 5], a malformed geometry
// becomes `default_geo`. Gives nullopt for what cannot be shown (not an
// object). Sets `repaired` when anything changed. Other members stay.
std::optional<helpers::Json> repair(const helpers::Json& record,
                                    std::size_t position,
                                    const std::string& default_geo,
                                    bool& repaired);

// repair() in place: false, leaving `record` alone, for what cannot be
// shown.
bool mend(helpers::Json& record, std::size_t position,
          const std::string& default_geo, bool& repaired);

}  // namespace tools_daily::note_record

#endif  // QV_TOOLS_DAILY_NOTE_RECORD_H_
