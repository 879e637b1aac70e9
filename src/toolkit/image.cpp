#include "toolkit/image.h"

#include "toolkit/interp.h"

namespace tk {

struct PhotoImage::State {
  std::string name;
  std::uint64_t generation = 0;
  ~State() {
    if (generation != detail::generation() || !has_interp()) return;
    try {
      call({"image", "delete", name});
    } catch (const TclError&) {
      // Already gone with its interpreter.
    }
  }
};

PhotoImage PhotoImage::from_file(const std::filesystem::path& file) {
  std::u8string u8 = file.u8string();
  std::string utf8(u8.begin(), u8.end());
  PhotoImage img;
  img.state_ = std::make_shared<State>();
  img.state_->name = call({"image", "create", "photo", "-file", utf8});
  img.state_->generation = detail::generation();
  return img;
}

const std::string& PhotoImage::name() const { return state_->name; }
int PhotoImage::width() const {
  return int_of(call({"image", "width", state_->name}));
}
int PhotoImage::height() const {
  return int_of(call({"image", "height", state_->name}));
}

}  // namespace tk
