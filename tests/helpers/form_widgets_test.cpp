// The extra form widgets through real Tk, dialogs answered by the test's
// scripted dialogs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "helpers/widgets/clipboard.h"
#include "helpers/widgets/page_blocks.h"
#include "helpers/widgets/pickers.h"
#include "helpers/widgets/scroll_frame.h"
#include "helpers/widgets/table.h"
#include "support/tk_fixture.h"
#include "toolkit/interp.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace {

using helpers::ScrollFrame;

// The value of `key` in a Tcl list of alternating keys and values.
std::string dict_value(const std::string& list, const std::string& key) {
  std::vector<std::string> items = tk::split_list(list);
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    if (items[i] == key) return items[i + 1];
  }
  return "";
}

class FormWidgetsTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    root_.wm({"geometry", "400x300+0+0"});
  }
  // The widgets of the last row packed into the root: button, entry, label.
  std::vector<tk::Widget> last_row() {
    return root_.children().back().children();
  }
};

TEST_F(FormWidgetsTest, TableColumnsRunRightToLeft) {
  tk::Treeview tv =
      helpers::table(root_, {{"A", "first"}, {"B", "second"}, {"C", "third"}},
                     5, {{"A", 50}, {"C", 200}});
  EXPECT_EQ(tv.call({"column", "A", "-width"}), "50");
  EXPECT_EQ(tv.call({"column", "B", "-width"}), "110");
  EXPECT_EQ(tv.call({"column", "C", "-anchor"}), "center");
  EXPECT_EQ(tk::split_list(tv.cget("columns")),
            (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(tv.cget("show"), "headings");
  settle();
  int w = tv.winfo_int("width");
  auto heading_at = [&](int x) {
    std::string col = tv.call({"identify", "column", x, 5});
    return tv.call({"heading", col, "-text"});
  };
  EXPECT_EQ(heading_at(w - 3), "first");
  EXPECT_EQ(heading_at(3), "third");
  // The scrollbar stands at the left edge of the table's frame.
  std::optional<tk::Widget> bar;
  for (const tk::Widget& c : tv.master()->children()) {
    if (c.widget_command() == "ttk::scrollbar") bar = c;
  }
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->winfo_int("x"), 0);
  EXPECT_GE(tv.winfo_int("x"), bar->winfo_int("width"));
}

TEST_F(FormWidgetsTest, TableWidthsDefaultTo110) {
  tk::Treeview all_default =
      helpers::table(root_, {{"A", "a"}, {"B", "b"}, {"C", "c"}});
  tk::Treeview some = helpers::table(
      root_, {{"A", "a"}, {"B", "b"}, {"C", "c"}}, 12, {{"B", 70}});
  for (const char* key : {"A", "B", "C"}) {
    EXPECT_EQ(all_default.call({"column", key, "-width"}), "110") << key;
  }
  EXPECT_EQ(some.call({"column", "A", "-width"}), "110");
  EXPECT_EQ(some.call({"column", "B", "-width"}), "70");
  EXPECT_EQ(some.call({"column", "C", "-width"}), "110");
  EXPECT_EQ(all_default.cget("height"), "12");
}

// A page built on a 144 DPI Windows screen: its pixel sizes (column
// widths, paddings, the description's wrap length) half as large again;
// sizes in characters or rows stay.
TEST_F(FormWidgetsTest, PagePixelSizesGrowWithThePixelScale) {
  tk::set_pixel_scale(1.5);
  helpers::header(root_, "title", "description");
  tk::Widget row = helpers::row(root_);
  tk::StringVar var;
  tk::Widget entry = helpers::labeled(row, "label", var, 14);
  tk::Treeview tv =
      helpers::table(root_, {{"A", "a"}, {"B", "b"}}, 12, {{"B", 70}});
  tk::set_pixel_scale(1.0);

  std::vector<tk::Widget> top = root_.children();
  ASSERT_GE(top.size(), 4u);
  auto pack = [](const tk::Widget& w, const char* option) {
    return dict_value(tk::call({"pack", "info", w}), option);
  };
  EXPECT_EQ(top[1].cget("wraplength"), "960");
  EXPECT_EQ(pack(top[1], "-pady"), "3 18");
  EXPECT_EQ(pack(row, "-pady"), "6");
  EXPECT_EQ(pack(entry, "-padx"), "9 21");
  EXPECT_EQ(entry.cget("width"), "14");
  EXPECT_EQ(tv.call({"column", "A", "-width"}), "165");
  EXPECT_EQ(tv.call({"column", "B", "-width"}), "105");
  EXPECT_EQ(tv.cget("height"), "12");
}

TEST_F(FormWidgetsTest, InsertedRowsFollowTheKeyList) {
  tk::Treeview tv = helpers::table(root_, {{"A", "a"}, {"B", "b"}, {"C", "c"}});
  std::string id = helpers::tv_insert(
      tv, {{"A", "1"}, {"C", "3"}, {"Z", "not a column"}}, "row-1", {"warn"});
  EXPECT_EQ(id, "row-1");
  EXPECT_EQ(tk::split_list(tv.item_get(id, "values")),
            (std::vector<std::string>{"3", "", "1"}));
  EXPECT_EQ(tk::split_list(tv.item_get(id, "tags")),
            (std::vector<std::string>{"warn"}));
  std::string second = helpers::tv_insert(tv, {{"B", "x y"}});
  EXPECT_FALSE(second.empty());
  EXPECT_EQ(tv.get_children(), (std::vector<std::string>{"row-1", second}));
  EXPECT_EQ(tv.set(second, "B"), "x y");
}

TEST_F(FormWidgetsTest, FolderRowKeepsItsPathWhenTheChooserIsCancelled) {
  tk::StringVar path = helpers::pick_folder_row(root_, "المجلد");
  std::vector<tk::Widget> row = last_row();
  ASSERT_EQ(row.size(), 3u);
  tk::Widget button = row[0], entry = row[1], label = row[2];
  settle();
  EXPECT_EQ(button.cget("text"), "اختار");
  EXPECT_EQ(label.cget("text"), "المجلد");
  // Right to left: label, entry, button.
  EXPECT_GT(label.winfo_int("x"), entry.winfo_int("x"));
  EXPECT_GT(entry.winfo_int("x"), button.winfo_int("x"));
  EXPECT_EQ(path.get(), "");

  dialogs_->files = {"/chosen", std::nullopt};
  button.call({"invoke"});
  EXPECT_EQ(path.get(), "/chosen");
  button.call({"invoke"});
  EXPECT_EQ(path.get(), "/chosen");
  // A path typed by hand stays as well.
  path.set("/typed");
  dialogs_->files = {std::nullopt};
  button.call({"invoke"});
  EXPECT_EQ(path.get(), "/typed");
  EXPECT_EQ(dialogs_->asked,
            (std::vector<std::string>{"dir|", "dir|", "dir|"}));
}

TEST_F(FormWidgetsTest, FileRowsAskTheRightDialog) {
  const struct {
    bool save;
    std::optional<std::string> ext;
    const char* asked;
  } cases[] = {
      {true, ".png", "save||.png"},
      {true, std::nullopt, "save||(none)"},
      {false, ".png", "open|"},  // the open dialog never gets one
      {false, std::nullopt, "open|"},
  };
  for (const auto& c : cases) {
    dialogs_->asked.clear();
    tk::StringVar path = helpers::pick_file_row(
        root_, "الملف", {{"صور", {"*.png"}}}, c.save, c.ext);
    tk::Widget button = last_row()[0];
    dialogs_->files = {"/a/file", std::nullopt};
    button.call({"invoke"});
    button.call({"invoke"});  // cancelled
    EXPECT_EQ(path.get(), "/a/file");
    EXPECT_EQ(dialogs_->asked, (std::vector<std::string>{c.asked, c.asked}));
  }
}

// Tk's own dialogs, replaced by procedures that note their arguments:
// the default extension reaches only the save dialog, and only when given.
TEST_F(FormWidgetsTest, TkGetsTheDefaultExtensionOnlyWhenGiven) {
  tk::set_dialogs(std::make_unique<tk::TkDialogs>());
  for (const char* proc : {"::tk_getSaveFile", "::tk_getOpenFile"}) {
    tk::call({"proc", proc, "args", "set ::qv_asked $args; return {}"});
  }
  auto asked_ext = [&](bool save, std::optional<std::string> ext) {
    tk::call({"set", "::qv_asked", ""});
    helpers::pick_file_row(root_, "f", {{"all", {"*"}}}, save, ext);
    last_row()[0].call({"invoke"});
    std::vector<std::string> args =
        tk::split_list(tk::call({"set", "::qv_asked"}));
    EXPECT_FALSE(args.empty());
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
      if (args[i] == "-defaultextension") return std::optional(args[i + 1]);
    }
    return std::optional<std::string>();
  };
  EXPECT_EQ(asked_ext(true, ".txt"), ".txt");
  EXPECT_EQ(asked_ext(true, std::nullopt), std::nullopt);
  EXPECT_EQ(asked_ext(false, ".txt"), std::nullopt);
}

TEST_F(FormWidgetsTest, CopyTextReplacesTheClipboard) {
  helpers::copy_text(root_, "old");
  helpers::copy_text(root_, "-نص جديد");
  EXPECT_EQ(tk::clipboard_get(), "-نص جديد");
}

class ScrollFrameTest : public FormWidgetsTest {
 protected:
  void SetUp() override {
    FormWidgetsTest::SetUp();
    sf_.emplace(root_);
    sf_->frame().pack({{"fill", "both"}, {"expand", true}});
    tk::make(sf_->inner, "ttk::frame", {{"height", 2000}, {"width", 50}})
        .pack({{"fill", "x"}});
    inside_ = tk::make(sf_->inner, "ttk::label", {{"text", "in"}});
    inside_.pack();
    outside_ = tk::make(root_, "ttk::label", {{"text", "out"}});
    outside_.pack();
    settle();
  }
  int top() { return std::stoi(sf_->canvas.call({"canvasy", 0})); }
  void start_at(int y) {
    sf_->canvas.call({"yview", "moveto", y / 2000.0 + 1e-9});
    settle();
  }
  std::optional<ScrollFrame> sf_;
  tk::Widget inside_, outside_;
};

TEST_F(ScrollFrameTest, ContentIsAsWideAsTheCanvasAndScrollsToItsEnd) {
  EXPECT_EQ(sf_->canvas.itemcget(sf_->win, "width"),
            std::to_string(sf_->canvas.winfo_int("width")));
  std::vector<std::string> region =
      tk::split_list(sf_->canvas.cget("scrollregion"));
  ASSERT_EQ(region.size(), 4u);
  EXPECT_GE(std::stoi(region[3]), 2000);
  EXPECT_EQ(sf_->canvas.cget("highlightthickness"), "0");
}

TEST_F(ScrollFrameTest, WheelScrollsWholeUnitsOverTheFrameOnly) {
  bool x11 = tk::call({"tk", "windowingsystem"}) == "x11";
  // A unit is a tenth of the visible height: some pixels.
  ASSERT_GT(sf_->canvas.winfo_int("height"), 100);
  // A sibling whose path begins with the frame's path is still outside.
  // (Tk delivers generated events only to mapped windows.)
  tk::Widget frame = sf_->frame();
  std::string lookalike = frame.path() + "0";
  tk::call({"frame", lookalike, "-height", 10});
  tk::call({"pack", lookalike});
  const struct {
    const char* sequence;
    int delta;
    int units;  // toward the bottom
  } wheel[] = {
      {"<MouseWheel>", 240, -2}, {"<MouseWheel>", 120, -1},
      {"<MouseWheel>", 119, 0},  {"<MouseWheel>", -119, 0},
      {"<MouseWheel>", -120, 1}, {"<MouseWheel>", -360, 3},
      {"<Button-4>", 0, -1},     {"<Button-5>", 0, 1},
  };
  for (const auto& w : wheel) {
    bool buttons = std::string(w.sequence) != "<MouseWheel>";
    if (buttons && !x11) continue;  // Windows' Tk reports only MouseWheel
    for (const std::string& target :
         {inside_.path(), frame.path(), outside_.path(), lookalike,
          std::string(".")}) {
      bool in = target == inside_.path() || target == frame.path();
      // What Tk's own "yview scroll n units" does from the same place.
      start_at(1000);
      int before = top();
      sf_->canvas.call({"yview", "scroll", w.units, "units"});
      int expected = in ? top() - before : 0;
      start_at(1000);
      before = top();
      tk::Options opts;
      if (!buttons) opts.emplace_back("delta", w.delta);
      std::vector<tk::Value> words{"event", "generate", tk::Ref{target},
                                   w.sequence};
      for (const auto& [k, v] : opts) {
        words.emplace_back("-" + k);
        words.push_back(v);
      }
      tk::call(std::span<const tk::Value>(words));
      settle();
      EXPECT_EQ(top() - before, expected)
          << w.sequence << " " << w.delta << " over " << target;
    }
  }
}

TEST_F(ScrollFrameTest, WheelAfterTheFrameIsGoneDoesNothing) {
  std::string lookalike = sf_->frame().path() + "0";
  // A second frame made after the first keeps its handler.
  ScrollFrame second(root_);
  second.frame().pack({{"fill", "both"}, {"expand", true}});
  sf_->frame().destroy();
  tk::call({"frame", lookalike, "-height", 10});
  tk::call({"pack", lookalike});
  settle();
  testing::internal::CaptureStderr();
  for (const std::string& target :
       {lookalike, outside_.path(), second.inner.path(), std::string(".")}) {
    tk::call(
        {"event", "generate", tk::Ref{target}, "<MouseWheel>", "-delta", -120});
    if (tk::call({"tk", "windowingsystem"}) == "x11") {
      tk::call({"event", "generate", tk::Ref{target}, "<Button-5>"});
    }
  }
  settle();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ScrollFrameTest, AGoneFrameTakesOnlyItsOwnWheelHandlersAway) {
  const bool x11 = tk::call({"tk", "windowingsystem"}) == "x11";
  std::vector<std::string> sequences{"<MouseWheel>"};
  if (x11) sequences.insert(sequences.end(), {"<Button-4>", "<Button-5>"});
  // Another part of the program binds the wheel after the frame.
  int others = 0;
  for (const std::string& seq : sequences) {
    ASSERT_EQ(tk::call({"bind", "all", seq}).find('\n'), std::string::npos)
        << "the frame's handler alone is bound at first";
    // A script of theirs with a blank line in it, which must survive.
    tk::call({"bind", "all", seq, "+incr ::qv_theirs\n\nincr ::qv_theirs"});
    tk::bind_class("all", seq, [&others](tk::Event&) { ++others; });
  }
  std::vector<std::string> theirs;
  for (const std::string& seq : sequences) {
    std::string bound = tk::call({"bind", "all", seq});
    theirs.push_back(bound.substr(bound.find('\n') + 1));
  }
  sf_->frame().destroy();
  settle();
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    EXPECT_EQ(tk::call({"bind", "all", sequences[i]}), theirs[i])
        << sequences[i];
  }
  tk::call({"event", "generate", tk::Ref{outside_.path()}, "<MouseWheel>",
            "-delta", -120});
  settle();
  EXPECT_EQ(others, 1);
}

}  // namespace
