// StickyNotes writes notes.json once for each change of a note, at the
// change, and never again at the key's release, also when the note's
// text area ends with a line break that the stored text leaves out.
#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/store/json_store.h"
#include "support/page_fixture.h"
#include "toolkit/edit/field.h"
#include "tools_daily/sticky_notes.h"

namespace {

using helpers::Json;
using tools_daily::StickyNotes;

class StickyNotesSavesTest : public qvtest::PageTest {
 protected:
  std::filesystem::path file() const { return data_dir() / "notes.json"; }
};

TEST_F(StickyNotesSavesTest, OneWritePerChangeAndNoneAtTheRelease) {
  StickyNotes t;
  t.build(page_);
  settle();
  t.new_();
  auto& w = t.wins.at(t.notes[0]["id"]);
  auto field = tk::edit::field_of(w.text);
  ASSERT_TRUE(field);
  field->set_text("hi\n");
  tk::call({"focus", "-force", w.text});
  settle();

  struct Row {
    const char* key;
    int caret;           // -1: where the last key left it
    const char* area;    // the text area's text after the key
    const char* stored;  // notes.json's text after the press, or null
  };
  const Row rows[] = {
      {"x", 0, "xhi\n", "xhi"},
      {"Return", 4, "xhi\n\n", "xhi"},  // a change, stored alike
      {"BackSpace", -1, "xhi\n", "xhi"},
      {"Left", -1, "xhi\n", nullptr},  // no change: no write at all
      {"y", 4, "xhi\ny", "xhi\ny"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    if (r.caret >= 0) field->move_caret(r.caret);
    std::filesystem::remove(file());
    w.text.event_generate("<KeyPress>", {{"keysym", r.key}});
    EXPECT_EQ(field->text(), r.area);
    if (r.stored) {
      ASSERT_TRUE(std::filesystem::exists(file()));
      EXPECT_EQ(helpers::load_json("notes.json", Json())[0]["text"], r.stored);
    } else {
      EXPECT_FALSE(std::filesystem::exists(file()));
    }
    // Whatever the press stored, the release writes nothing more.
    std::filesystem::remove(file());
    w.text.event_generate("<KeyRelease>", {{"keysym", r.key}});
    EXPECT_FALSE(std::filesystem::exists(file()));
  }
}

}  // namespace
