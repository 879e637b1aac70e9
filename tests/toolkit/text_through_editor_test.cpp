// tk::Text once the editing layer is on it: every index names a place in
// the logical text, reading and editing go through the layer, and what it
// cannot keep is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/tk_fixture.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace {

// Logical positions: "abc" 0-2, the break 3, then م ر ح ب ا (4-8), a
// space, ي ا (10, 11), a space, the emoji (13, two of Tk's characters)
// and x (14); 15 in all.
const std::string kText = "abc\nمرحبا يا 😀x";

class TextThroughEditorTest : public qvtest::TkTest {
 protected:
  tk::Text box() {
    auto t = tk::make<tk::Text>(root_, "text", {{"width", 40}, {"height", 6}});
    t.pack();
    t.insert("1.0", kText);
    t.on_change([this] { ++changes_; });
    settle();
    return t;
  }
  // What Tk holds matches what the layer shows.
  static void expect_tk_shows_the_layer(const tk::Text& t) {
    std::string lines;
    bool first = true;
    for (const std::u32string& l : tk::edit::field_of(t)->shown_lines()) {
      if (!first) lines += "\n";
      lines += platform::utf8_encode(l);
      first = false;
    }
    EXPECT_EQ(t.call({"get", "1.0", "end-1c"}), lines);
  }
  int changes_ = 0;
};

TEST_F(TextThroughEditorTest, OnChangePutsTheLayerOnAndHearsOnlyTheUser) {
  tk::Text t = box();
  std::shared_ptr<tk::edit::Field> f = tk::edit::field_of(t);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->text(), kText);
  t.insert("end", "!");
  t.delete_range("1.0", "1.1");
  EXPECT_EQ(changes_, 0);
  f->paste("z");
  EXPECT_EQ(changes_, 1);
}

TEST_F(TextThroughEditorTest, GetReadsTheLogicalTextBetweenLogicalIndices) {
  tk::Text t = box();
  t.mark_set("insert", "2.6");
  struct Row {
    const char* first;
    const char* last;
    std::string text;
  } rows[] = {
      {"1.0", "end", kText + "\n"}, {"1.0", "end-1c", kText},
      {"1.1", "1.end", "bc"},       {"1.2", "2.0", "c\n"},
      {"2.0", "2.5", "مرحبا"},      {"2.9", "2.11", "😀"},
      {"1.99", "2.1", "\nم"},       {"insert", "end-1c", "يا 😀x"},
      {"2.end", "end", "\n"},       {"end", "end", ""},
      {"1.2", "1.1", ""},           {"7.0", "end", ""},
      {"0.0", "1.1", "a"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(t.get(r.first, r.last), r.text) << r.first << " " << r.last;
  }
}

TEST_F(TextThroughEditorTest, IndexGivesTheLogicalPlace) {
  tk::Text t = box();
  t.mark_set("insert", "2.9");
  const std::pair<const char*, const char*> rows[] =
      {
          {"1.0", "1.0"},     {"1.99", "1.3"}, {"2.end", "2.12"},
          {"end-1c", "2.12"}, {"end", "3.0"},  {"insert", "2.9"},
          {"2.10", "2.11"},  // inside the emoji: after it
      };
  for (const auto& [in, out] : rows) EXPECT_EQ(t.index(in), out) << in;
}

TEST_F(TextThroughEditorTest, DeleteAndInsertEditTheLogicalText) {
  tk::Text t = box();
  t.mark_set("insert", "2.12");  // the end
  t.delete_range("1.1", "2.0");
  EXPECT_EQ(t.get("1.0", "end-1c"), "aمرحبا يا 😀x");
  EXPECT_EQ(t.index("insert"), "1.13");  // moved with the text after it
  expect_tk_shows_the_layer(t);
  t.insert("1.1", "[$x]\n");
  EXPECT_EQ(t.get("1.0", "end-1c"), "a[$x]\nمرحبا يا 😀x");
  expect_tk_shows_the_layer(t);
  t.delete_range("2.5", "end");
  EXPECT_EQ(t.get("1.0", "end"), "a[$x]\nمرحبا\n");
  t.delete_range("1.0", "end");
  EXPECT_EQ(t.get("1.0", "end"), "\n");
  expect_tk_shows_the_layer(t);
  EXPECT_EQ(changes_, 0);
}

TEST_F(TextThroughEditorTest, WhatTheLayerCannotKeepIsRefused) {
  tk::Text t = box();
  const std::vector<std::pair<const char*, std::function<void()>>> rows = {
      {"insert with tags", [&] { t.insert("1.0", "q", {"bold"}); }},
      {"insert_shown with tags", [&] { t.insert_shown("1.0", "q", {"b"}); }},
      {"tag_add", [&] { t.tag_add("bold", "1.0", "1.2"); }},
      {"tag_remove", [&] { t.tag_remove("qvpar", "1.0", "end"); }},
      {"image_create", [&] { t.image_create("1.0", {}); }},
      {"window_create", [&] { t.window_create("1.0", {}); }},
      {"a mark but the caret", [&] { t.mark_set("here", "1.0"); }},
      {"an index it cannot map", [&] { t.get("sel.first", "end"); }},
      {"a pixel index", [&] { t.index("@0,0"); }},
      {"a relative index", [&] { t.delete_range("1.0", "1.0 + 2c"); }},
  };
  for (const auto& [what, call] : rows) {
    EXPECT_THROW(call(), tk::TclError) << what;
    EXPECT_EQ(tk::edit::field_of(t)->text(), kText) << what;
  }
  expect_tk_shows_the_layer(t);
}

TEST_F(TextThroughEditorTest, ShownPlacesAreFoundThroughTheLayer) {
  tk::Text t = box();
  // The layer's own paragraph tag is where the logical place shows.
  for (const char* index : {"1.0", "2.3", "end-1c"}) {
    const std::vector<std::string> tags = t.tag_names(index);
    EXPECT_NE(std::find(tags.begin(), tags.end(), "qvpar"), tags.end())
        << index;
  }
  EXPECT_NO_THROW(t.see("2.end"));
  // The program's text is shown in display order, read back as given.
  t.insert_shown("end", "\nسلام");
  EXPECT_EQ(t.get("3.0", "end-1c"), "سلام");
  expect_tk_shows_the_layer(t);
}

}  // namespace
