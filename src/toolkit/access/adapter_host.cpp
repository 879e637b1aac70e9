#include "toolkit/access/adapter_host.h"

#include <memory>
#include <vector>

#include "toolkit/access/tree.h"
#include "toolkit/interp.h"

namespace tk::access {
namespace {

namespace pa = platform::access;

class TreeHost final : public pa::Host, public Listener {
 public:
  explicit TreeHost(std::string name) : name_(std::move(name)) {}

  pa::Element* root() override { return root_node(); }
  pa::Element* focused() override { return focused_node(); }
  void flush() override { access::flush(); }
  std::string program_name() const override { return name_; }
  std::vector<pa::Element*> windows() override {
    std::vector<pa::Element*> out;
    Node* top = root_node();
    if (!top) return out;
    out.push_back(top);
    for (Node* n : top->children()) {
      if (n->role() == Role::kWindow || n->role() == Role::kDialog) {
        out.push_back(n);
      }
    }
    return out;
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
