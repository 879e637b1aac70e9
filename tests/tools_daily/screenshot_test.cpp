// Screenshots of the StickyNotes window and of its question box, kept as
// build artefacts (build/artifacts/) for people to look at: they show
// the dark look and the Arabic texts as users see them on this system.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"
#include "platform/test_env.h"
#include "standalone/tool_window.h"
#include "support/tk_fixture.h"
#include "toolkit/dialogs.h"
#include "tools_daily/sticky_notes.h"

namespace {

std::filesystem::path artifacts() {
  auto dir =
      platform::executable_path().parent_path().parent_path() / "artifacts";
  std::filesystem::create_directories(dir);
  return dir;
}

bool have_import() {
  return std::system("command -v import >/dev/null 2>&1") == 0;
}

// Captures the whole screen into artifacts/<name>.png.
void shoot(const std::string& name) {
  std::string file = qvtest::utf8(artifacts() / (name + ".png"));
  std::string cmd = "import -window root '" + file + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

TEST(Screenshots, StickyNotesPageAndQuestionBox) {
  if (!have_import()) GTEST_SKIP() << "ImageMagick import is not installed";
  qvtest::destroy_root();
  qvtest::TempDir dir;
  qvtest::ScopedEnv appdata("APPDATA", qvtest::utf8(dir.path()));
  standalone::ToolWindow window(
      standalone::ToolSpec::of<tools_daily::StickyNotes>());
  window.root().wm({"geometry", "1000x760+0+0"});
  auto& tool = window.tool<tools_daily::StickyNotes>();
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

  // The question box is modal: the screenshot and the answer come from a
  // timer that runs inside its event loop.
  tool.lb.selection_set(1);
  bool shot = false;
  tk::after(400, [&] {
    shoot("sticky_notes_question");
    shot = true;
    tk::call({".__tk__messagebox.no", "invoke"});
  });
  tk::TkDialogs real;
  auto previous = tk::set_dialogs(std::make_unique<tk::TkDialogs>());
  tool.delete_();
  tk::set_dialogs(std::move(previous));
  EXPECT_TRUE(shot);
  EXPECT_EQ(tool.notes.size(), 3u);  // answered no
  qvtest::destroy_root();
}

}  // namespace
