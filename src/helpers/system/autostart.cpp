#include "helpers/system/autostart.h"

#include "platform/platform.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace helpers {
namespace {

std::vector<std::string> background_args(std::string_view class_name) {
  return {"--background", std::string(class_name)};
}

}  // namespace

std::string autostart_name(std::string_view class_name) {
  return "Velmora " + std::string(class_name);
}

std::string background_command(std::string_view class_name) {
  return platform::command_text(platform::executable_path(),
                                background_args(class_name));
}

bool is_autostart(std::string_view class_name) {
  return platform::autostart_exists(autostart_name(class_name));
}

void set_autostart(std::string_view class_name, bool on) {
  if (on) {
    platform::autostart_write(autostart_name(class_name),
                              platform::executable_path(),
                              background_args(class_name));
  } else {
    platform::autostart_remove(autostart_name(class_name));
  }
}

void start_background_now(std::string_view class_name) {
  platform::start_hidden(platform::executable_path(),
                         background_args(class_name));
}

tk::BoolVar autostart_box(const tk::Widget& parent, std::string_view class_name,
                          const std::string& text) {
  tk::BoolVar on(is_autostart(class_name));
  std::string name(class_name);
  tk::Widget box = tk::make(
      parent, "ttk::checkbutton",
      {{"text", text}, {"variable", on}, {"command", tk::Command([on, name] {
                                            bool value = on.get();
                                            set_autostart(name, value);
                                            if (value)
                                              start_background_now(name);
                                          })}});
  box.pack({{"anchor", "e"}, {"pady", tk::px(4)}});
  return on;
}

}  // namespace helpers
