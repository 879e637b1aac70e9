// After any change, however it came (a key in a note, a deletion, a new
// note, a recolouring, the notes changed in place), notes.json holds
// exactly what writing all the notes anew gives, and the list shows what
// building it anew shows; whatever layout the file was read in.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "helpers/store/json_store.h"
#include "support/page_fixture.h"
#include "toolkit/edit/field.h"
#include "tools_daily/sticky_notes.h"

namespace {

using helpers::Json;
using tools_daily::StickyNotes;

Json six_notes() {
  Json a = Json::array();
  const char* texts[] = {"شراء لبن\nوعيش",     "quote \" back \\ tab \t",
                         "\n\n  سطر بعد فراغ", "ميعاد الدكتور 📌 3:30",
                         "[ ] $ { } ; \\n",    "آخر ملاحظة"};
  for (int i = 0; i < 6; ++i) {
    Json n = Json::object();
    n["id"] = "id" + std::to_string(i);
    n["text"] = texts[i];
    n["color"] = std::string(StickyNotes::COLORS[i % 5]);
    n["geo"] = "260x220+" + std::to_string(10 * i) + "+40";
    if (i == 3) n["pinned"] = false;  // a member of another version
    a.push_back(n);
  }
  return a;
}

class StickyNotesKeptFileTest : public qvtest::PageTest {
 public:
  void answer_yes() { dialogs_->yes_no.push_back(true); }
  void answer_color(const char* c) { dialogs_->colors.push_back(c); }

  std::filesystem::path file() const { return data_dir() / "notes.json"; }

  void expect_file_and_rows(StickyNotes& t, const char* label) {
    SCOPED_TRACE(label);
    auto bytes = qvtest::read_file(file());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, helpers::dump_json(t.notes));
    std::vector<std::string> rows, expected;
    for (int i = 0; i < t.lb.size(); ++i) {
      rows.push_back(t.lb.get(i) + " " + t.lb.itemcget(i, "background"));
    }
    for (const Json& n : t.notes) {
      expected.push_back(StickyNotes::row_text(n["text"].get<std::string>()) +
                         " " + n["color"].get<std::string>());
    }
    EXPECT_EQ(rows, expected);
  }

  void type(StickyNotes& t, const std::string& id, int caret, const char* key) {
    auto& w = t.wins.at(id);
    auto field = tk::edit::field_of(w.text);
    ASSERT_TRUE(field);
    // Keys go to the focus, which the window manager hands out late on a
    // loaded machine.
    for (int tries = 0; tries < 50; ++tries) {
      tk::call({"focus", "-force", w.text});
      settle();
      if (std::string(tk::call({"focus"})) == w.text.path()) break;
    }
    field->move_caret(caret);
    const std::string before = field->text();
    w.text.event_generate("<KeyPress>", {{"keysym", key}});
    w.text.event_generate("<KeyRelease>", {{"keysym", key}});
    ASSERT_NE(field->text(), before) << key;
  }

  void select(StickyNotes& t, int row) {
    t.lb.selection_clear();
    t.lb.call({"selection", "set", row});
  }
};

TEST_F(StickyNotesKeptFileTest, TheFileIsAlwaysTheWholeNotesWrittenAnew) {
  // The keys typed below need the input focus: on an X server of our own
  // no other test takes it.
  if (move_to_private_display()) make_page();
  const Json notes = six_notes();
  std::string lf = notes.dump(2);  // another program's layout
  const struct {
    const char* what;
    std::string file;
  } layouts[] = {{"as this program writes it", helpers::dump_json(notes)},
                 {"in another layout", lf}};
  const struct {
    const char* what;
    std::function<void(StickyNotesKeptFileTest&, StickyNotes&)> act;
  } steps[] = {
      {"a letter in the middle note",
       [](auto& f, StickyNotes& t) {
         t.open("id2");
         f.type(t, "id2", 3, "x");
       }},
      {"a quote typed into the first note",
       [](auto& f, StickyNotes& t) {
         t.open("id0");
         f.type(t, "id0", 0, "quotedbl");
       }},
      {"a line break, then taken back, in the last note",
       [](auto& f, StickyNotes& t) {
         t.open("id5");
         f.type(t, "id5", 2, "Return");
         f.type(t, "id5", 3, "BackSpace");
       }},
      {"the first note deleted",
       [](auto& f, StickyNotes& t) {
         f.select(t, 0);
         f.answer_yes();
         t.delete_();
       }},
      {"a middle note deleted with its window open",
       [](auto& f, StickyNotes& t) {
         t.open("id3");
         f.select(t, 3);
         f.answer_yes();
         t.delete_();
       }},
      {"a new note, then its window stored",
       [](auto&, StickyNotes& t) {
         t.new_();
         settle();
         t.store(t.notes.back()["id"]);
       }},
      {"a note recoloured",
       [](auto& f, StickyNotes& t) {
         t.open("id1");
         f.answer_color("#123456");
         t.recolor("id1");
       }},
      {"two notes swapped in place, then saved",
       [](auto&, StickyNotes& t) {
         std::swap(t.notes[1], t.notes[4]);
         t.save();
       }},
      {"the last moved to the front, then saved",
       [](auto&, StickyNotes& t) {
         Json last = t.notes.back();
         t.notes.erase(t.notes.size() - 1);
         t.notes.insert(t.notes.begin(), last);
         t.save();
       }},
      {"a text changed in place, refreshed, then saved",
       [](auto&, StickyNotes& t) {
         t.notes[2]["text"] = "تغيير\",\r\n  \"color\": \"#fef08a";
         t.refresh();
         t.save();
       }},
      {"one window moved, then a key in another",
       [](auto& f, StickyNotes& t) {
         t.open("id1");
         t.open("id4");
         settle();
         t.wins.at("id1").top.wm({"geometry", "300x250+77+66"});
         settle();
         f.type(t, "id4", 1, "y");
       }},
      {"every note removed",
       [](auto&, StickyNotes& t) {
         t.notes = Json::array();
         t.save();
       }},
  };
  for (bool later : {false, true})
    for (const auto& layout : layouts) {
      SCOPED_TRACE(layout.what);
      SCOPED_TRACE(later ? "after the bytes were taken from the file"
                         : "before the bytes were taken from the file");
      for (const auto& step : steps) {
        std::filesystem::create_directories(data_dir());
        qvtest::write_file(file(), layout.file);
        clear_page();
        StickyNotes t;
        t.build(page_);
        settle();
        if (later) {
          // The page takes the notes' bytes from the file a moment after
          // it is shown.
          tk::call({"after", StickyNotes::KEEP_AFTER_MS + 50});
          settle();
        }
        step.act(*this, t);
        settle();
        expect_file_and_rows(t, step.what);
        // A second change after the first: a key in whatever note is first.
        if (t.notes.empty()) continue;
        std::string id = t.notes[0]["id"];
        t.open(id);
        type(t, id, 0, "z");
        settle();
        expect_file_and_rows(t, step.what);
        for (auto& [wid, w] : t.wins) {
          if (w.top.exists()) w.top.destroy();
        }
      }
    }
}

}  // namespace
