// A second program for clipboard tests on X11: clipboard_peer.py (GTK 3
// through Debian's python3-gi), driven through a pipe while Tk serves
// its requests. Its path comes from QV_CLIPBOARD_PEER, set by the test's
// CMake target. Header-only; main thread (Tk) only.
#ifndef QV_TESTS_SUPPORT_CLIPBOARD_PEER_H_
#define QV_TESTS_SUPPORT_CLIPBOARD_PEER_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "support/tk_fixture.h"

namespace qvtest {

class ClipboardPeer {
 public:
  // Nullopt where there is no GTK 3 for Python.
  static std::optional<ClipboardPeer> start(std::filesystem::path dir) {
    if (!std::filesystem::exists("/usr/bin/python3")) return std::nullopt;
    ClipboardPeer p;
    p.dir_ = std::move(dir);
    p.chan_ = tk::call(
        {"open",
         std::string("|/usr/bin/python3 ") + QV_CLIPBOARD_PEER + " 2>@stderr",
         "r+"});
    tk::call({"fconfigure", p.chan_, "-blocking", 0, "-buffering", "line"});
    if (p.answer() != "ready") return std::nullopt;
    return p;
  }
  ClipboardPeer(ClipboardPeer&& o) noexcept
      : chan_(std::exchange(o.chan_, "")), dir_(std::move(o.dir_)) {}
  ClipboardPeer& operator=(ClipboardPeer&&) = delete;
  ~ClipboardPeer() {
    if (chan_.empty()) return;
    try {
      tk::call({"puts", chan_, "quit"});
      tk::call({"fconfigure", chan_, "-blocking", 1});
      tk::call({"close", chan_});
    } catch (const tk::TclError&) {
    }
  }

  // What the peer gets asking `selection` for UTF8_STRING only, byte for
  // byte; nullopt for nothing.
  std::optional<std::string> reads(const char* selection) {
    const std::filesystem::path file = dir_ / "peer-got";
    if (!ask(std::string("get ") + selection + " " + file.string())
             .starts_with("got ")) {
      return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The peer takes `selection` with `text`; returns once this program's
  // Tk has heard it lost it (until then Tk answers from its own copy).
  bool owns(const char* selection, const std::string& text) {
    const std::filesystem::path file = dir_ / "peer-own";
    std::ofstream(file, std::ios::binary) << text;
    if (ask(std::string("own ") + selection + " " + file.string()) != "owned") {
      return false;
    }
    return pump_until([&] {
      return tk::call({"selection", "own", "-selection", selection}).empty();
    });
  }

 private:
  ClipboardPeer() = default;
  std::string ask(const std::string& line) {
    tk::call({"puts", chan_, line});
    return answer();
  }
  std::string answer() {
    std::string got;
    pump_until([&] {
      got = tk::call({"gets", chan_});
      return !got.empty() || tk::call({"eof", chan_}) == "1";
    });
    return got;
  }
  std::string chan_;
  std::filesystem::path dir_;
};

// Tk keeps the clipboard's owner per display, beyond the root that took
// it: a test's next root would answer from the last one's copy. Tests
// that leave the selections owned clear them before their root goes.
inline void clear_selections() {
  if (!tk::has_interp()) return;
  for (const char* sel : {"CLIPBOARD", "PRIMARY"}) {
    tk::call({"selection", "clear", "-selection", sel});
  }
}

// Equal texts; otherwise where they part, with a few bytes of each.
inline testing::AssertionResult same_text(const std::optional<std::string>& got,
                                          const std::string& want) {
  if (!got) return testing::AssertionFailure() << "nothing arrived";
  if (*got == want) return testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < got->size() && i < want.size() && (*got)[i] == want[i]) ++i;
  auto hex = [](const std::string& s, std::size_t from) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t k = from; k < s.size() && k < from + 12; ++k) {
      const auto b = static_cast<unsigned char>(s[k]);
      out += digits[b >> 4];
      out += digits[b & 15];
      out += ' ';
    }
    return out;
  };
  const std::size_t from = i < 6 ? 0 : i - 6;
  return testing::AssertionFailure()
         << got->size() << " bytes arrived, " << want.size()
         << " were sent; they part at byte " << i << ": got " << hex(*got, from)
         << "| sent " << hex(want, from);
}

}  // namespace qvtest

#endif  // QV_TESTS_SUPPORT_CLIPBOARD_PEER_H_
