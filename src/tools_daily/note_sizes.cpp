#include "tools_daily/note_sizes.h"

#include <algorithm>

namespace tools_daily {

using helpers::Json;

NoteSizes::NoteSizes(const tk::Widget& page) : data_file(FILE, page) {}

void NoteSizes::load() {
  Json loaded = data_file.load_records();
  sizes_ = Json::object();
  if (!loaded.is_object()) {
    data_file.mark_unusable();
    return;
  }
  for (const auto& [id, size] : loaded.items()) {
    if (!size.is_number_integer()) {
      data_file.mark_unusable();
      continue;
    }
    sizes_[id] =
        std::clamp(size.get<long long>(), static_cast<long long>(SMALLEST),
                   static_cast<long long>(LARGEST));
  }
}

int NoteSizes::of(const std::string& id) const {
  auto it = sizes_.find(id);
  return it == sizes_.end() ? NORMAL : it->get<int>();
}

int NoteSizes::set(const std::string& id, int points) {
  points = std::clamp(points, SMALLEST, LARGEST);
  if (points == of(id)) return points;
  if (points == NORMAL) {
    sizes_.erase(id);
  } else {
    sizes_[id] = points;
  }
  // A failed save is shown on the page; the size stays in memory and goes
  // with the next save that works.
  data_file.save(sizes_);
  return points;
}

}  // namespace tools_daily
