#include "toolkit/access/adapter_host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/access/tree.h"
#include "toolkit/interp.h"

namespace tk::access {
namespace {

namespace pa = platform::access;

bool is_window(Node* n) {
  return n->role() == pa::Role::kWindow || n->role() == pa::Role::kDialog;
}

// The program's windows, the main one first.
std::vector<Node*> windows() {
  std::vector<Node*> out;
  Node* main = root_node();
  if (!main) return out;
  out.push_back(main);
  for (Node* n : main->children()) {
    if (is_window(n)) out.push_back(n);
  }
  return out;
}

// The program itself, as the reader meets it: the root of the adapter's
// view, whose children are the windows (the main one first). The tree has
// no node for it: every node is a widget.
class AppElement final : public pa::Element {
 public:
  explicit AppElement(const std::string& name) : name_(name) {}

  pa::Role role() const override { return pa::Role::kApplication; }
  std::string name() const override { return name_; }
  std::string value() const override { return {}; }
  std::uint32_t states() const override { return 0; }
  pa::Bounds bounds() const override { return {}; }
  std::uint32_t actions() const override { return 0; }
  bool do_action(pa::Action, const std::string&) override { return false; }
  bool text_state(pa::TextState&) const override { return false; }
  bool char_bounds(int, pa::Bounds&) const override { return false; }
  bool set_selection(int, int) override { return false; }
  int child_count() override { return static_cast<int>(windows().size()); }
  pa::Element* child(int i) override {
    std::vector<Node*> w = windows();
    return i >= 0 && i < static_cast<int>(w.size()) ? w[i] : nullptr;
  }
  pa::Element* parent_element() const override { return nullptr; }
  std::uint64_t id() const override {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
  }
  std::uintptr_t native_window() const override { return 0; }
  bool alive() const override { return root_node() != nullptr; }

 private:
  std::string name_;
};

class TreeHost final : public pa::Host, public Listener {
 public:
  explicit TreeHost(std::string name) : name_(std::move(name)), app_(name_) {}

  pa::Element* root() override { return &app_; }
  pa::Element* focused() override { return focused_node(); }
  void flush() override { access::flush(); }
  std::string program_name() const override { return name_; }
  std::vector<pa::Element*> windows() override {
    std::vector<Node*> nodes = access::windows();
    return std::vector<pa::Element*>(nodes.begin(), nodes.end());
  }

  void on_access_event(const Event& e) override {
    if (adapter_) adapter_->on_event(e.type, e.node);
  }
  void on_access_key(const pa::Key& k) override {
    if (adapter_) adapter_->on_key(k);
  }

  void pump() {
    pump_timer_ = 0;
    if (!adapter_) return;
    // First: an action the pump runs may wait in a dialog's own event
    // loop, and the reader must still be answered there.
    schedule_pump();
    adapter_->pump();
  }

  void schedule_pump() {
    int ms = adapter_ ? adapter_->pump_interval_ms() : 0;
    if (ms > 0 && pump_timer_ == 0) {
      pump_timer_ = after(ms, [this] { pump(); });
    }
  }

  void cancel_pump() {
    if (pump_timer_ != 0 && has_interp()) after_cancel(pump_timer_);
    pump_timer_ = 0;
  }

  std::unique_ptr<pa::Adapter> adapter_;
  TimerId pump_timer_ = 0;

 private:
  std::string name_;
  AppElement app_;
};

std::unique_ptr<TreeHost> g_host;

}  // namespace

platform::Result<void> start_adapter(const std::string& program_name) {
  if (g_host) return {};
  auto host = std::make_unique<TreeHost>(program_name);
  auto adapter = pa::start_adapter(*host);
  if (!adapter) return tl::unexpected(adapter.error());
  host->adapter_ = std::move(*adapter);
  g_host = std::move(host);
  add_listener(g_host.get());
  g_host->schedule_pump();
  return {};
}

void stop_adapter() {
  if (!g_host) return;
  remove_listener(g_host.get());
  g_host->cancel_pump();
  g_host->adapter_.reset();
  g_host.reset();
}

bool adapter_running() { return g_host != nullptr; }

void pump_adapter() {
  if (g_host && g_host->adapter_) g_host->adapter_->pump();
}

}  // namespace tk::access
