#include "toolkit/variable.h"

#include <vector>

#include "toolkit/interp.h"

namespace tk {

struct Variable::State {
  std::string name;
  std::uint64_t generation = 0;
  std::vector<std::uint64_t> traces;
  ~State() {
    if (generation != detail::generation() || !has_interp()) return;
    for (auto id : traces) detail::untrace(name, id);
    detail::unset_var(name);
  }
};

Variable::Variable(const Value& initial) : state_(std::make_shared<State>()) {
  static std::uint64_t counter = 0;
  state_->name = "::_qv_var" + std::to_string(++counter);
  state_->generation = detail::generation();
  detail::set_var(state_->name, initial);
}

const std::string& Variable::name() const { return state_->name; }

void Variable::trace_write(std::function<void()> fn) const {
  state_->traces.push_back(detail::trace_write(state_->name, std::move(fn)));
}

std::string Variable::raw_get() const { return detail::get_var(state_->name); }

void Variable::raw_set(const Value& v) const {
  detail::set_var(state_->name, v);
}

bool BoolVar::get() const { return detail::get_bool_var(name()); }

}  // namespace tk
