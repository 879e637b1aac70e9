// Screenshots of the StickyNotes window, the message boxes the programs
// open (question, warning, information), and mixed text typed into a note
// and into the one-line text dialog, kept as build artefacts
// (build/artifacts/) for people to look at: they show the dark look and the
// Arabic texts as users see them on this system. Each box is answered by
// the keyboard and its answer checked.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/platform.h"
#include "platform/utf8.h"
#include "standalone/tool_window.h"
#include "support/message_box_probe.h"
#include "support/screen.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "toolkit/dialogs.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"
#include "tools_daily/site_blocker.h"
#include "tools_daily/sticky_notes.h"

namespace {

std::filesystem::path artifacts() {
  auto dir =
      platform::executable_path().parent_path().parent_path() / "artifacts";
  std::filesystem::create_directories(dir);
  return dir;
}

// Captures the whole screen into artifacts/<name>.png.
void shoot(const std::string& name) {
  ASSERT_TRUE(qvtest::save_screen(artifacts() / (name + ".png"))) << name;
}

// Types `text` into the field on `w` key by key: what the display's
// keymap has as real key events, the rest as an input method hands
// letters over.
void type_keys(const tk::Widget& w, const std::string& text) {
  auto field = tk::edit::field_of(w);
  ASSERT_TRUE(field);
  for (char32_t c : platform::utf8_decode(text)) {
    if (c == U'\n') {
      w.event_generate("<KeyPress>", {{"keysym", "Return"}});
    } else if (c == U' ') {
      w.event_generate("<KeyPress>", {{"keysym", "space"}});
    } else if (c < 0x7F && std::isalnum(static_cast<int>(c))) {
      w.event_generate("<KeyPress>",
                       {{"keysym", std::string(1, static_cast<char>(c))}});
    } else {
      tk::Event e;
      e.widget = w.path();
      e.char_ = platform::utf8_encode(std::u32string(1, c));
      field->key(e);
    }
  }
}

// A program's window at the screen's corner, its data in a scratch folder.
template <class Tool>
struct ProgramWindow {
  ProgramWindow() { window.root().wm({"geometry", "1000x760+0+0"}); }
  ~ProgramWindow() { qvtest::destroy_root(); }
  // A root left by an earlier test goes before this window is built.
  bool root_gone = (qvtest::destroy_root(), true);
  qvtest::TempDir dir;
  qvtest::ScopedEnv appdata{"APPDATA", qvtest::utf8(dir.path())};
  standalone::ToolWindow window{standalone::ToolSpec::of<Tool>()};
  Tool& tool = window.tool<Tool>();
};
using NotesWindow = ProgramWindow<tools_daily::StickyNotes>;

// Opens a box through `open` with the real dialogs, shoots it as
// `name` once it shows, then presses `keys`; what the box showed.
qvtest::BoxView shoot_box(const std::string& name,
                          const std::vector<std::string>& keys,
                          const std::function<void()>& open) {
  qvtest::BoxView seen;
  qvtest::when_box_shows([&](const std::string& top) {
    seen = qvtest::view_box(top);
    shoot(name);
    qvtest::press_keys(top, keys);
  });
  auto previous = tk::set_dialogs(std::make_unique<tk::TkDialogs>());
  open();
  tk::set_dialogs(std::move(previous));
  return seen;
}

TEST(Screenshots, StickyNotesPageAndQuestionBox) {
  if (!qvtest::can_save_screen())
    GTEST_SKIP() << "ImageMagick import is not installed";
  NotesWindow notes;
  auto& tool = notes.tool;
  const char* texts[] = {"اجتماع الساعة ١٠ مع فريق التصميم 📌",
                         "اشتري لبن وعيش\nوقهوة", ""};
  for (int i = 0; i < 3; ++i) {
    tool.new_();
    auto& w = tool.wins.at(tool.notes[i]["id"]);
    w.text.insert("1.0", texts[i]);
    w.top.wm({"geometry", "260x220+" + std::to_string(1010) + "+" +
                              std::to_string(10 + i * 240)});
    tool.store(tool.notes[i]["id"]);
  }
  qvtest::settle();
  shoot("sticky_notes_page");

  // Tab moves to "لا", Enter presses it: nothing is deleted.
  tool.lb.selection_set(1);
  qvtest::BoxView box = shoot_box("sticky_notes_question", {"Tab", "Return"},
                                  [&] { tool.delete_(); });
  EXPECT_EQ(box.title, "تأكيد");
  EXPECT_EQ(box.message, "نمسح الملاحظة؟");
  EXPECT_EQ(box.icon, "::tk::icons::question");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"نعم", "لا"}));
  EXPECT_GT(box.icon_x, box.message_x);
  EXPECT_EQ(tool.notes.size(), 3u);
  // Enter on the default "نعم": the selected note goes.
  tool.lb.selection_set(1);
  shoot_box("sticky_notes_question_yes", {"Return"}, [&] { tool.delete_(); });
  EXPECT_EQ(tool.notes.size(), 2u);
}

TEST(Screenshots, SiteBlockerWarningBox) {
  if (!qvtest::can_save_screen())
    GTEST_SKIP() << "ImageMagick import is not installed";
  ProgramWindow<tools_daily::SiteBlocker> blocker;
  auto& tool = blocker.tool;
  tool.hosts = blocker.dir.path() / "hosts";
  { std::ofstream(tool.hosts, std::ios::binary) << "x\n"; }
  for (auto& [label, var] : tool.checks) var.set(false);
  qvtest::settle();
  qvtest::BoxView box =
      shoot_box("site_blocker_warning", {"Return"}, [&] { tool.block(); });
  EXPECT_EQ(box.title, "تنبيه");
  EXPECT_EQ(box.message, "اختار مواقع");
  EXPECT_EQ(box.icon, "::tk::icons::warning");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"موافق"}));
  std::ifstream in(tool.hosts, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x\n");
}

TEST(Screenshots, InformationBox) {
  if (!qvtest::can_save_screen())
    GTEST_SKIP() << "ImageMagick import is not installed";
  NotesWindow notes;
  qvtest::settle();
  qvtest::BoxView box = shoot_box("information_box", {"Escape"}, [&] {
    tk::dialogs().show_message(
        notes.window.root(), "info", "معلومة",
        "اتحفظت الملاحظات في ملف notes.json، وهتلاقيها لما تفتح البرنامج "
        "تاني.\nمفيش حاجة تانية مطلوبة منك.");
  });
  EXPECT_EQ(box.icon, "::tk::icons::information");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"موافق"}));
  EXPECT_FALSE(qvtest::shown_message_box());
}

TEST(Screenshots, MixedTextTypedIntoANoteAndTheTextDialog) {
  if (!qvtest::can_save_screen())
    GTEST_SKIP() << "ImageMagick import is not installed";
  NotesWindow notes;
  auto& tool = notes.tool;
  tool.new_();
  auto& w = tool.wins.at(tool.notes[0]["id"]);
  w.top.wm({"geometry", "320x240+640+120"});
  qvtest::settle();
  tk::call({"focus", "-force", w.text});
  qvtest::settle();
  const std::string typed =
      "اجتماع مع Ahmed الساعة 3:30 بكرة\nمرحبا بالعالم تمام يا Ali 100%";
  type_keys(w.text, typed);
  qvtest::settle();
  EXPECT_EQ(tool.notes[0]["text"], typed);
  shoot("typed_note");

  // The dialog is modal: typing, the screenshot and Enter come from a
  // timer inside its event loop.
  bool shot = false;
  tk::after(400, [&] {
    auto entry = tk::widget_for_path(tk::call({"focus"}));
    if (!entry) return;
    type_keys(*entry, "وضع الشغل Office 2");
    qvtest::settle();
    shoot("typed_text_dialog");
    shot = true;
    entry->event_generate("<KeyPress>", {{"keysym", "Return"}});
  });
  tk::TkDialogs real;
  auto answer = real.ask_string(notes.window.root(), "وضع جديد", "اسم الوضع:");
  EXPECT_TRUE(shot);
  EXPECT_EQ(answer, "وضع الشغل Office 2");
}

}  // namespace
