// The hook points: every widget creation, root creation, option list and
// tree tag configuration can be fronted, hooks stack, and each can be
// taken out again.
#include "toolkit/hooks.h"

#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "toolkit/widgets.h"

namespace {

using qvtest::TkTest;

// What the hooks saw; they are installed for each test and removed after.
struct Recorder {
  std::vector<std::string> created;  // "master command"
  std::vector<std::string> listed;   // "widget: -key value ..."
  std::vector<std::string> roots;
  std::vector<std::string> tags;
};
Recorder& rec() {
  static Recorder r;
  return r;
}

std::vector<tk::hooks::HookId> install() {
  std::vector<tk::hooks::HookId> ids;
  ids.push_back(tk::hooks::wrap_option_list([](tk::hooks::OptionListFn prev) {
    return [prev](const tk::Widget& w, const tk::Options& o) {
      tk::OptionList l = prev(w, o);
      std::string line = w.path() + ":";
      for (const tk::Value& v : l) line += " " + v.str();
      rec().listed.push_back(line);
      // Turn "#ffffff" backgrounds dark, the way the theme does.
      for (std::size_t i = 0; i + 1 < l.size(); i += 2) {
        if (l[i].str() == "-background" && l[i + 1].is_text() &&
            l[i + 1].text() == "#ffffff") {
          l[i + 1] = tk::Value("#101218");
        }
      }
      return l;
    };
  }));
  // A second hook on the same point wraps the first.
  ids.push_back(tk::hooks::wrap_option_list([](tk::hooks::OptionListFn prev) {
    return [prev](const tk::Widget& w, const tk::Options& o) {
      tk::Options more = o;
      for (auto& [k, v] : more) {
        if (k == "background" && v.is_text() && v.text() == "white") {
          v = tk::Value("#ffffff");
        }
      }
      return prev(w, more);
    };
  }));
  ids.push_back(tk::hooks::wrap_create([](tk::hooks::CreateFn prev) {
    return [prev](const tk::Widget& m, const std::string& cmd,
                  const tk::Options& o, const std::vector<tk::Value>& extra) {
      rec().created.push_back(m.path() + " " + cmd);
      return prev(m, cmd, o, extra);
    };
  }));
  ids.push_back(tk::hooks::wrap_create_root([](tk::hooks::CreateRootFn prev) {
    return [prev](const tk::RootArgs& a) {
      tk::Widget r = prev(a);
      rec().roots.push_back(a.class_name);
      return r;
    };
  }));
  ids.push_back(tk::hooks::wrap_tree_tag([](tk::hooks::TreeTagFn prev) {
    return [prev](const tk::Widget& t, const std::string& tag,
                  const std::optional<std::string>& q, const tk::Options& o) {
      rec().tags.push_back(tag + (q ? " ?" + *q : ""));
      return prev(t, tag, q, o);
    };
  }));
  return ids;
}

class HooksTest : public TkTest {
 protected:
  void SetUp() override {
    rec() = Recorder{};
    ids_ = install();
    TkTest::SetUp();
  }
  void TearDown() override {
    TkTest::TearDown();
    for (tk::hooks::HookId id : ids_) tk::hooks::remove(id);
  }
  std::vector<tk::hooks::HookId> ids_;
};

TEST_F(HooksTest, RootCreationPassesTheRootHook) {
  EXPECT_EQ(rec().roots, (std::vector<std::string>{"QvTest"}));
  EXPECT_EQ(tk::call({"winfo", "class", "."}), "QvTest");
}

TEST_F(HooksTest, EveryWidgetIsCreatedThroughOneConstructor) {
  auto f = tk::make(root_, "frame");
  tk::make(f, "ttk::button", {{"text", "b"}});
  tk::make(f, "toplevel", {}, {"-class", "Note"});
  EXPECT_EQ(rec().created,
            (std::vector<std::string>{". frame", f.path() + " ttk::button",
                                      f.path() + " toplevel"}));
}

TEST_F(HooksTest, OptionListsPassTheHookWithTheirWidget) {
  auto label = tk::make(root_, "label", {{"background", "white"}});
  EXPECT_EQ(label.cget("background"), "#101218");
  label.configure({{"background", "#ffffff"}, {"text", tk::Value()}});
  EXPECT_EQ(label.cget("background"), "#101218");

  auto lb = tk::make<tk::Listbox>(root_, "listbox");
  lb.append("row");
  lb.itemconfigure(0, {{"background", "#ffffff"}});
  EXPECT_EQ(lb.itemcget(0, "background"), "#101218");

  auto text = tk::make<tk::Text>(root_, "text");
  text.tag_configure("r", {{"background", "#ffffff"}, {"justify", "right"}});
  EXPECT_EQ(text.tag_cget("r", "background"), "#101218");

  auto canvas = tk::make<tk::Canvas>(root_, "canvas");
  int item = canvas.create_item("rectangle", {0, 0, 5, 5}, {{"fill", "red"}});
  canvas.itemconfigure(std::to_string(item), {{"outline", "blue"}});

  auto menu = tk::make<tk::Menu>(root_, "menu", {{"tearoff", 0}});
  menu.add("command", {{"label", "x"}, {"background", "#ffffff"}});
  EXPECT_EQ(menu.entrycget("0", "background"), "#101218");

  label.pack({{"side", "right"}, {"padx", 3}});

  // The hook saw each list with the widget the command runs on; the none
  // value was dropped before it.
  auto saw = [&](const std::string& line) {
    return std::find(rec().listed.begin(), rec().listed.end(), line) !=
           rec().listed.end();
  };
  EXPECT_TRUE(saw(label.path() + ": -background #ffffff"));
  EXPECT_TRUE(saw(lb.path() + ": -background #ffffff"));
  EXPECT_TRUE(saw(canvas.path() + ": -fill red"));
  EXPECT_TRUE(saw(canvas.path() + ": -outline blue"));
  EXPECT_TRUE(saw(label.path() + ": -side right -padx 3"));
}

TEST_F(HooksTest, CallablesAndListsAreConvertedBeforeTheHook) {
  int pressed = 0;
  auto b =
      tk::make(root_, "button",
               {{"command", tk::Command([&] { ++pressed; })},
                {"font", tk::Value(std::vector<tk::Value>{"Segoe UI", 11})}});
  b.call({"invoke"});
  EXPECT_EQ(pressed, 1);
  const std::string& line = rec().listed.back();
  EXPECT_NE(line.find("-command _qv_cb"), std::string::npos) << line;
  EXPECT_NE(line.find("-font {Segoe UI} 11"), std::string::npos) << line;
}

TEST_F(HooksTest, TreeTagsPassTheirOwnHook) {
  auto tree = tk::make<tk::Treeview>(root_, "ttk::treeview");
  tree.tag_configure("ok", {{"background", "#dcfce7"}});
  EXPECT_EQ(tree.tag_query("ok", "background"), "#dcfce7");
  EXPECT_EQ(rec().tags, (std::vector<std::string>{"ok", "ok ?background"}));
}

TEST_F(HooksTest, RemovedHooksStepAsideAndTheRestKeepTheirOrder) {
  // Without the outer hook, "white" is no longer turned into "#ffffff",
  // so the inner one leaves it alone.
  tk::hooks::remove(ids_[1]);
  auto label = tk::make(root_, "label", {{"background", "white"}});
  EXPECT_EQ(label.cget("background"), "white");
  label.configure({{"background", "#ffffff"}});
  EXPECT_EQ(label.cget("background"), "#101218");
  // Every hook out: the default operations, and nothing recorded.
  for (tk::hooks::HookId id : ids_) tk::hooks::remove(id);
  tk::hooks::remove(ids_[0]);  // twice is harmless
  rec() = Recorder{};
  auto plain = tk::make(root_, "label", {{"background", "#ffffff"}});
  EXPECT_EQ(plain.cget("background"), "#ffffff");
  EXPECT_TRUE(rec().created.empty());
  EXPECT_TRUE(rec().listed.empty());
}

TEST_F(HooksTest, AHookMayRemoveItselfWhileItRuns) {
  int runs = 0;
  auto self = std::make_shared<tk::hooks::HookId>(0);
  *self = tk::hooks::wrap_create([self, &runs](tk::hooks::CreateFn prev) {
    return [self, prev, &runs](const tk::Widget& m, const std::string& cmd,
                               const tk::Options& o,
                               const std::vector<tk::Value>& extra) {
      ++runs;
      tk::hooks::remove(*self);
      return prev(m, cmd, o, extra);  // still the operation it was built on
    };
  });
  tk::make(root_, "frame");
  tk::make(root_, "frame");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(rec().created.size(), 2u);
}

}  // namespace
