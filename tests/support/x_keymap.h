// Key symbols the X server's keymap lacks (the letters of an Arabic
// layout on Xvfb), given to keycodes it leaves empty, as xdotool itself
// maps them, so keys typed through the server (XTEST) take the road a
// user's key takes. X11 only; header-only for the tests and benchmarks.
#ifndef QV_TESTS_SUPPORT_X_KEYMAP_H_
#define QV_TESTS_SUPPORT_X_KEYMAP_H_

#include <string>
#include <vector>
// Last: its macros (None, Bool) would clash with names above.
#include <X11/Xlib.h>

namespace qvtest {

// Maps `keysyms` ("U0627", …) on the display of $DISPLAY for as long as
// it lives, and empties those keycodes again when it goes. ready() is
// false when the display cannot be opened or has too few empty keycodes.
// Main thread only.
class ExtraKeys {
 public:
  explicit ExtraKeys(const std::vector<std::string>& keysyms)
      : dpy_(XOpenDisplay(nullptr)), wanted_(keysyms.size()) {
    if (dpy_ == nullptr) return;
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(dpy_, &low, &high);
    KeySym* map = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(low),
                                      high - low + 1, &per);
    for (int code = high; code >= low && codes_.size() < wanted_; --code) {
      bool empty = true;
      for (int k = 0; k < per; ++k)
        empty = empty && map[(code - low) * per + k] == 0;
      if (!empty) continue;
      KeySym sym = XStringToKeysym(keysyms[codes_.size()].c_str());
      XChangeKeyboardMapping(dpy_, code, 1, &sym, 1);
      codes_.push_back(code);
    }
    XFree(map);
    XSync(dpy_, False);
  }
  ExtraKeys(const ExtraKeys&) = delete;
  ExtraKeys& operator=(const ExtraKeys&) = delete;
  ~ExtraKeys() {
    if (dpy_ == nullptr) return;
    for (int code : codes_) {
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(dpy_, code, 1, &none, 1);
    }
    XCloseDisplay(dpy_);
  }
  bool ready() const { return dpy_ != nullptr && codes_.size() == wanted_; }

 private:
  Display* dpy_;
  std::size_t wanted_;
  std::vector<int> codes_;
};

}  // namespace qvtest

#endif  // QV_TESTS_SUPPORT_X_KEYMAP_H_
