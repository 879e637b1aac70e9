// Keys as an X server delivers them (XTEST, through xdotool) into a field
// of the editing layer with a key release binding of the program's own,
// as the note window has: what the bindings see of each key, and the
// process's heap staying flat over thousands of keys; and the undo
// history of a note emptied again and again.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/tk_fixture.h"
#include "toolkit/edit/field.h"
#include "toolkit/edit/model.h"
#include "toolkit/widgets.h"
// Last: it brings Xlib's macros.
#include "support/x_keymap.h"

namespace {

// Letters of an Arabic layout that Xlib has no names for, given to
// keycodes the keymap leaves empty (as xdotool itself maps them).
const std::vector<std::string> kArabic = {"U0627", "U0628", "U0644", "U0645"};

// Bytes the C heap has handed out.
long long heap_in_use() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<long long>(m.uordblks + m.hblkhd);
}

class EditKeysMemoryTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    if (!move_to_private_display()) GTEST_SKIP() << "needs Xvfb";
    if (!qvtest::run_tool({"xdotool", "version"})) {
      GTEST_SKIP() << "needs xdotool";
    }
    keys_ = std::make_unique<qvtest::ExtraKeys>(kArabic);
    ASSERT_TRUE(keys_->ready());
    text_ = tk::make<tk::Text>(root_, "text", {{"width", 40}, {"height", 6}});
    text_.pack({{"fill", "both"}, {"expand", true}});
    settle();
    tk::edit::attach(text_);
    text_.bind("<KeyRelease>", [this](tk::Event& e) {
      ++releases_;
      if (recording_) released_.push_back(e.keysym);
    });
    tk::call({"focus", "-force", text_});
    settle();
  }

  // Presses and releases each key in turn, and waits until the last
  // release has been handled. A hundred keys at a time, as a fast typist
  // gets ahead of the program: Tcl keeps the memory of the longest queue
  // of events for good, which must not pass for memory kept per key.
  void type(const std::vector<std::string>& keys) {
    for (std::size_t from = 0; from < keys.size(); from += 100) {
      const std::size_t to = std::min(keys.size(), from + 100);
      const std::size_t until = releases_ + (to - from);
      std::vector<tk::Value> argv{"xdotool", "key", "--delay", "0"};
      for (std::size_t i = from; i < to; ++i) argv.emplace_back(keys[i]);
      qvtest::run_tool(argv);
      ASSERT_TRUE(qvtest::pump_until([&] { return releases_ >= until; }));
    }
  }

  std::unique_ptr<qvtest::ExtraKeys> keys_;
  tk::Text text_;
  std::size_t releases_ = 0;
  bool recording_ = false;  // names kept only where the test looks
  std::vector<std::string> released_;
};

TEST_F(EditKeysMemoryTest, KeysReachTheFieldAndBindingsWithTheirNames) {
  struct Row {
    std::vector<std::string> keys;
    const char* text;                   // the field's logical text after
    std::vector<std::string> released;  // what the binding saw
  };
  const Row rows[] = {
      {{"U0627", "U0644"}, "ال", {"U0627", "U0644"}},
      {{"a", "b"}, "ab", {"a", "b"}},
      {{"U0645", "space", "1", "BackSpace"},
       "م ",
       {"U0645", "space", "1", "BackSpace"}},
      {{"Return", "U0628", "Left"}, "\nب", {"Return", "U0628", "Left"}},
  };
  recording_ = true;
  for (const Row& r : rows) {
    tk::edit::field_of(text_)->set_text("");
    released_.clear();
    type(r.keys);
    EXPECT_EQ(tk::edit::field_of(text_)->text(), r.text) << r.keys.front();
    EXPECT_EQ(released_, r.released) << r.keys.front();
  }
}

TEST_F(EditKeysMemoryTest, TypingKeepsNoMemoryPerKey) {
  // Words of four keys, each taken away again, so the text stays short
  // and what the field holds does not grow.
  struct Row {
    const char* what;
    std::vector<std::string> word;
  };
  const Row rows[] = {
      {"Arabic letters", kArabic},
      {"Latin letters", {"a", "b", "l", "m"}},
      {"digits and signs", {"1", "0", "colon", "percent"}},
  };
  for (const Row& r : rows) {
    std::vector<std::string> keys;
    for (int w = 0; w < 200; ++w) {
      for (const std::string& k : r.word) keys.push_back(k);
      for (int i = 0; i < 4; ++i) keys.push_back("BackSpace");
    }
    type(keys);  // warm up
    // Memory kept per key shows in every round; caches filling (the
    // Arabic glyphs' and widths') only in the first few.
    long long least = -1;
    for (int i = 0; i < 6; ++i) {
      const long long before = heap_in_use();
      type(keys);
      const long long grown = heap_in_use() - before;
      if (least < 0 || grown < least) least = grown;
    }
    // Before, every key release kept its %A text in Tk (a small block
    // each), and each Arabic letter two names made up by Xlib besides.
    EXPECT_LT(least, static_cast<long long>(keys.size()) * 4)
        << r.what << ": " << least << " bytes over " << keys.size()
        << " keys in the round that kept least";
    EXPECT_EQ(tk::edit::field_of(text_)->text(), "") << r.what;
  }
}

// A note typed in and emptied again and again, as a user clears one to
// start over: the undo history keeps its last thousand steps, and the
// text of the older ones goes with them.
TEST(EditModelMemory, ANoteEmptiedAgainAndAgainKeepsNoOldText) {
  struct Row {
    const char* how;
    void (*empty)(tk::edit::Model&);
  };
  const Row rows[] = {
      {"erased", [](tk::edit::Model& m) { m.erase_selection(); }},
      {"typed over", [](tk::edit::Model& m) { m.type(U"x"); }},
      {"pasted over", [](tk::edit::Model& m) { m.insert(U"pasted"); }},
  };
  const std::u32string words[] = {U"اجتماع", U"مع",   U"Ahmed",
                                  U"3:30",   U"بكرة", U"100%"};
  for (const Row& r : rows) {
    tk::edit::Model m;
    long long after_two = 0;
    for (int round = 0; round < 6; ++round) {
      // 10,000 letters, a word (one undo step) at a time: more steps than
      // the history keeps, so it is full from the first round on.
      for (int w = 0; m.text().size() < 10000; ++w) {
        for (char32_t c : words[w % std::size(words)]) {
          m.type(std::u32string(1, c));
        }
        m.type(U" ");
      }
      m.select_all();
      r.empty(m);
      if (round == 1) after_two = heap_in_use();
    }
    // Before, the removed texts stayed at the front of the history: 40 KB
    // a round.
    EXPECT_LT(heap_in_use() - after_two, 4096) << r.how;
  }
}

}  // namespace
