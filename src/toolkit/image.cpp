#include "toolkit/image.h"

#include "platform/utf8_path.h"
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
  PhotoImage img;
  img.state_ = std::make_shared<State>();
  img.state_->name =
      call({"image", "create", "photo", "-file", platform::utf8(file)});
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
