// StickyNotes and a second real program (GTK 3, which asks for
// UTF8_STRING only): Arabic mixed with Latin and digits crosses both ways
// through CLIPBOARD and PRIMARY and notes.json holds it exactly; the
// notes list puts the logical row on PRIMARY, not what it shows.
#include <gtest/gtest.h>

#include <string>

#include "helpers/store/json_store.h"
#include "support/clipboard_peer.h"
#include "support/page_fixture.h"
#include "toolkit/edit/field.h"
#include "tools_daily/sticky_notes.h"

namespace {

using helpers::Json;
using qvtest::same_text;
using tools_daily::StickyNotes;

const char* const kMixed = "اجتماع مع Ahmed الساعة 3:30";

class StickyNotesClipboardTest : public qvtest::PageTest {
 protected:
  void SetUp() override {
    qvtest::PageTest::SetUp();
    if (!move_to_private_display()) GTEST_SKIP() << "no X server of our own";
    make_page();
    auto peer = qvtest::ClipboardPeer::start(data_dir().parent_path());
    if (!peer) GTEST_SKIP() << "no GTK 3 for Python";
    peer_.emplace(std::move(*peer));
    tool_ = std::make_unique<StickyNotes>();
    tool_->build(page_);
    settle();
    tool_->new_();
    text_ = tool_->wins.at(tool_->notes[0]["id"]).text;
    settle();
  }
  void TearDown() override {
    qvtest::clear_selections();
    peer_.reset();
    qvtest::PageTest::TearDown();
  }

  std::string file_bytes() const {
    return qvtest::read_file(data_dir() / "notes.json").value_or("");
  }
  std::string stored() const {
    Json j = Json::parse(file_bytes());
    return j[0]["text"].get<std::string>();
  }

  std::optional<qvtest::ClipboardPeer> peer_;
  std::unique_ptr<StickyNotes> tool_;
  tk::Text text_;
};

struct Case {
  const char* selection;
  const char* paste_event;  // what the note does to take it
};
const Case kCases[] = {{"CLIPBOARD", "<<Paste>>"},
                       {"PRIMARY", "<<PasteSelection>>"}};

TEST_F(StickyNotesClipboardTest, TextFromAnotherProgramIsStoredExactly) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.selection);
    tk::edit::field_of(text_)->set_text("");
    ASSERT_TRUE(peer_->owns(c.selection, kMixed));
    text_.event_generate(c.paste_event, {{"x", 5}, {"y", 5}});
    EXPECT_TRUE(same_text(stored(), kMixed));
    // Written as itself, not as escapes.
    EXPECT_NE(file_bytes().find(kMixed), std::string::npos) << file_bytes();
  }
}

TEST_F(StickyNotesClipboardTest, ANotesTextReachesAnotherProgramExactly) {
  auto field = tk::edit::field_of(text_);
  field->set_text(kMixed);
  field->select_all();
  EXPECT_TRUE(same_text(peer_->reads("PRIMARY"), kMixed));
  text_.event_generate("<<Copy>>");
  EXPECT_TRUE(same_text(peer_->reads("CLIPBOARD"), kMixed));
}

TEST_F(StickyNotesClipboardTest, TheListsRowGoesToPrimaryAsItsText) {
  auto field = tk::edit::field_of(text_);
  field->set_text(kMixed);
  text_.event_generate("<KeyRelease>", {{"keysym", "space"}});
  settle();
  tool_->lb.selection_clear();
  tool_->lb.selection_set(0);
  tk::call({"selection", "own", "-selection", "PRIMARY", tool_->lb});
  const std::string row = tool_->lb.get(0);
  ASSERT_NE(row, tk::call({tool_->lb, "get", 0}));  // shown shaped
  EXPECT_TRUE(same_text(peer_->reads("PRIMARY"), row));
  EXPECT_TRUE(same_text(tk::selection_get(), row));
}

}  // namespace
