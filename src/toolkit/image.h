// Photo images. The Tk image lives while any copy of its handle lives.
// Image data is never colour-translated.
//
// Main thread only; a file that Tk cannot read throws tk::TclError.
#ifndef QV_TOOLKIT_IMAGE_H_
#define QV_TOOLKIT_IMAGE_H_

#include <filesystem>
#include <memory>
#include <string>

#include "toolkit/value.h"

namespace tk {

class PhotoImage {
 public:
  // Loads a PNG (or GIF/PPM) file.
  static PhotoImage from_file(const std::filesystem::path& file);
  const std::string& name() const;
  int width() const;
  int height() const;
  operator Value() const { return Ref{name()}; }

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tk

#endif  // QV_TOOLKIT_IMAGE_H_
