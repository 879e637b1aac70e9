// Text crossing between a note and a second Windows program (a Win32
// program of the tests' own, which reads and writes the clipboard's
// Unicode text) through the clipboard: Arabic mixed with Latin and
// digits, 20,000 Arabic characters and 3,000 emoji, both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/utf8_path.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace {

namespace fs = std::filesystem;

std::string repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

std::vector<std::string> texts() {
  std::string emoji;  // 3,000, a skin tone among them
  for (int i = 0; i < 3000; ++i) {
    emoji += i % 3 == 0 ? "😀" : i % 3 == 1 ? "👍" : "🏽";
  }
  return {"اجتماع مع Ahmed الساعة 3:30", repeat("اجتماع ", 20000 / 7), emoji};
}

class ClipboardExchangeWinTest : public qvtest::TkTest {
 protected:
  // Runs the peer; Tk keeps answering the clipboard's requests (it hands
  // its text over only when asked) until the peer has ended.
  std::string peer(const std::string& verb, const fs::path& file) {
    const std::string exe = tk::call(
        {"file", "join",
         tk::call({"file", "dirname", tk::call({"info", "nameofexecutable"})}),
         "qv_clipboard_peer.exe"});
    const std::string chan =
        tk::call({"open",
                  tk::Value(std::vector<tk::Value>{"|", exe, verb,
                                                   platform::utf8(file)}),
                  "r"});
    tk::call({"fconfigure", chan, "-blocking", 0});
    std::string out;
    qvtest::pump_until([&] {
      out += tk::call({"read", chan});
      return tk::call({"eof", chan}) == "1";
    });
    try {
      tk::call({"fconfigure", chan, "-blocking", 1});
      tk::call({"close", chan});
    } catch (const tk::TclError&) {
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
      out.pop_back();
    }
    return out;
  }

  tk::Text note() {
    auto t = tk::make<tk::Text>(root_, "text", {{"width", 40}, {"height", 6}});
    t.pack();
    settle();
    tk::edit::attach(t);
    return t;
  }

  qvtest::TempDir dir_;
};

TEST_F(ClipboardExchangeWinTest, NotesTakeTheOtherProgramsText) {
  tk::Text t = note();
  const fs::path file = dir_.path() / "own.txt";
  for (const std::string& text : texts()) {
    SCOPED_TRACE(text.substr(0, 24));
    std::ofstream(file, std::ios::binary) << text;
    ASSERT_EQ(peer("set", file), "owned");
    tk::edit::field_of(t)->set_text("");
    t.event_generate("<<Paste>>");
    EXPECT_TRUE(tk::edit::field_of(t)->text() == text)
        << tk::edit::field_of(t)->text().size() << " bytes for " << text.size();
  }
}

TEST_F(ClipboardExchangeWinTest, TheOtherProgramTakesANotesText) {
  tk::Text t = note();
  const fs::path file = dir_.path() / "got.txt";
  for (const std::string& text : texts()) {
    SCOPED_TRACE(text.substr(0, 24));
    auto f = tk::edit::field_of(t);
    f->set_text(text);
    f->select_all();
    t.event_generate("<<Copy>>");
    ASSERT_EQ(peer("get", file), "got " + std::to_string(text.size()));
    std::ifstream in(file, std::ios::binary);
    std::ostringstream got;
    got << in.rdbuf();
    EXPECT_TRUE(got.str() == text)
        << got.str().size() << " bytes for " << text.size();
  }
}

}  // namespace
