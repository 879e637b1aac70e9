#include "theme/translate.h"

#include "platform/ascii.h"
#include "theme/marks.h"
#include "theme/palette.h"

namespace theme {

bool _is_raw(const tk::Widget& w) {
  for (auto rec = w.valid() ? w.record() : nullptr; rec; rec = rec->master) {
    const Marks* m = find_marks(*rec);
    if (m != nullptr && m->raw_colors) return true;
  }
  return false;
}

tk::OptionList _translate(const tk::Widget& w, const tk::OptionList& options) {
  if (_is_raw(w)) return options;
  const bool canvas = w.valid() && w.widget_command() == "canvas";
  // Classic buttons serve as colour swatches: their backgrounds are real.
  const bool classic_button = w.valid() && w.widget_command() == "button";
  tk::OptionList out = options;
  for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
    const tk::Value& key = out[i];
    const tk::Value& value = out[i + 1];
    if (!value.is_text() || !key.is_text()) continue;
    const std::string& k = key.text();
    const ColorMap* map = nullptr;
    if (BG_KEYS.count(k) && !classic_button) {
      map = &BG_MAP;
    } else if (FG_KEYS.count(k)) {
      map = &FG_MAP;
    } else if (canvas && ITEM_KEYS.count(k)) {
      map = &ITEM_MAP;
    }
    if (map == nullptr) continue;
    auto it = map->find(platform::ascii_lower(value.text()));
    if (it != map->end()) out[i + 1] = tk::Value(it->second);
  }
  return out;
}

}  // namespace theme
