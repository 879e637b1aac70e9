// The program's indices (tk::Text's methods) in the logical text, and the
// program's own insertions and deletions there.
#include <algorithm>

#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/edit/field_internal.h"
#include "toolkit/interp.h"

namespace tk::edit {

int Field::position(const std::string& index) const {
  const std::u32string& t = model_.text();
  const int size = static_cast<int>(t.size());
  if (index == "end") return size + 1;
  if (index == "end-1c") return size;
  if (index == "insert") return model_.caret().pos;
  const auto dot = index.find('.');
  try {
    if (dot == std::string::npos || pars_.empty()) throw TclError("");
    const int line = int_of(index.substr(0, dot));
    if (line < 1) return 0;
    if (line > static_cast<int>(pars_.size())) return size + 1;
    const auto i = static_cast<std::size_t>(line - 1);
    const std::u32string& par = pars_[i].text;
    const std::string rest = index.substr(dot + 1);
    const int in_par = rest == "end"
                           ? static_cast<int>(par.size())
                           : slot_of_units(par, std::max(int_of(rest), 0));
    return par_start_[i] + in_par;
  } catch (const TclError&) {
    throw TclError("no place in the logical text for the index \"" + index +
                   "\"");
  }
}

std::string Field::logical_index(int pos) const {
  const int size = static_cast<int>(model_.text().size());
  if (pars_.empty()) return "1.0";
  if (pos > size) return tk_index(static_cast<int>(pars_.size()) + 1, 0);
  const std::size_t i = par_at(std::max(pos, 0));
  return tk_index(static_cast<int>(i) + 1,
                  tk_units(pars_[i].text, std::max(pos, 0) - par_start_[i]));
}

std::string Field::shown_index(int pos) const {
  const int size = static_cast<int>(model_.text().size());
  pos = std::clamp(pos, 0, size);
  const Place pl = place_of_caret(Caret{pos, false});
  const bidi::VisualLine& line =
      pars_[static_cast<std::size_t>(pl.par)]
          .layout.lines[static_cast<std::size_t>(pl.line)];
  const int in_par = pos - pl.offset;
  const int slot =
      in_par < line.end
          ? line.slot_of[static_cast<std::size_t>(in_par - line.start)]
          : slot_of(line, Caret{in_par, true});
  const int units = tk_units(line.shown, slot);
  return multi_ ? tk_index(pl.tk_line + pl.line, units) : std::to_string(units);
}

void Field::insert_text(const std::string& index, const std::string& text) {
  std::u32string all = model_.text();
  const int at = std::min(position(index), static_cast<int>(all.size()));
  std::u32string piece = clean(platform::utf8_decode(text), multi_);
  all.insert(static_cast<std::size_t>(at), piece);
  model_.set_text(std::move(all));
  model_.move_to(Caret{at + static_cast<int>(piece.size()), true});
  render(false);
  write_variable();
}

void Field::erase(int from, int to) {
  std::u32string all = model_.text();
  const int size = static_cast<int>(all.size());
  from = std::clamp(from, 0, size);
  to = std::clamp(to, from, size);
  if (from == to) return;
  const int caret = model_.caret().pos;
  all.erase(static_cast<std::size_t>(from),
            static_cast<std::size_t>(to - from));
  model_.set_text(std::move(all));
  const int at = caret >= to ? caret - (to - from) : std::min(caret, from);
  model_.move_to(Caret{at, at > 0});
  render(false);
  write_variable();
}

}  // namespace tk::edit
