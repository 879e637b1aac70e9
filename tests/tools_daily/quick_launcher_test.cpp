// QuickLauncher through real Tk: the page, profiles, items, launching and
// launcher.json, with dialogs answered by the test and an opener that
// records what it is asked to open.
#include "tools_daily/quick_launcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "helpers/store/json_store.h"
#include "support/page_fixture.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::QuickLauncher;
using Strings = std::vector<std::string>;

// Answers as the shell does: a path counts when it exists. Records every
// request in order as "url|..." or "path|...".
struct FakeOpener {
  Strings asked;
  bool url_fails = false;
  bool path_fails = false;
  bool starts_all = false;  // as if every path existed

  // The lambdas hold `this`, so the tool reads `url_fails`, `path_fails` and `starts_all` at the
  // time of each request: a test may flip them after start(). It also means the FakeOpener must
  // stay in place for as long as the tool can call it.
  QuickLauncher::Opener opener() {
    return {[this](const std::string& url) {
              // Recorded before the throw, so a request that fails still shows in `asked`.
              asked.push_back("url|" + url);
              if (url_fails) throw std::runtime_error("no browser");
            },
            [this](const std::string& path) {
              asked.push_back("path|" + path);
              if (path_fails) throw std::runtime_error("no shell");
              // With an error code, exists() answers false for a path the system cannot look up
              // instead of throwing, so a throw from this lambda comes from `path_fails`.
              std::error_code ec;
              return starts_all || fs::exists(qvtest::u8path(path), ec);
            }};
  }
};

// A path as the Tk dialogs give it: UTF-8 with forward slashes.
std::string generic(const fs::path& p) {
  // generic_u8string() gives char8_t text, which does not convert to std::string, so the bytes are
  // copied over unchanged.
  std::u8string text = p.generic_u8string();
  return std::string(text.begin(), text.end());
}

class QuickLauncherTest : public qvtest::PageTest {
 protected:
  // Builds a fresh tool on the page, as a program start does.
  QuickLauncher& start() {
    clear_page();
    tool_ = std::make_unique<QuickLauncher>();
    tool_->opener = fake_.opener();
    tool_->build(page_);
    settle();
    return *tool_;
  }
  void restart() {
    new_root();
    start();
  }

  fs::path file() const { return data_dir() / "launcher.json"; }
  std::optional<std::string> bytes() const { return qvtest::read_file(file()); }
  Json stored() const {
    auto b = bytes();
    return b ? Json::parse(*b) : Json();
  }
  // A folder (or, with `folder` false, a file) in the scratch folder, as
  // the Tk dialogs name it.
  std::string make_path(const std::string& name, bool folder = true) const {
    fs::path p = dir_.path() / qvtest::u8path(name);
    if (folder) {
      fs::create_directories(p);
    } else {
      qvtest::write_file(p, "x");
    }
    return generic(p);
  }

  Strings rows() const {
    Strings out;
    for (int i = 0; i < tool_->lb.size(); ++i) out.push_back(tool_->lb.get(i));
    return out;
  }
  // at() does not create a profile that is missing, where `data[profile]` could add one and change
  // what is being tested.
  Strings items(const std::string& profile) const {
    return tool_->data.at(profile).get<Strings>();
  }
  // Chooses a profile in the selector as a user does.
  void choose(const std::string& profile) const {
    // Setting a combobox's value from code does not raise <<ComboboxSelected>>, so the event is
    // generated by hand; without it the list would go on showing the previous profile.
    tool_->sel.set(profile);
    tool_->sel.event_generate("<<ComboboxSelected>>");
    settle();
  }
  void select_row(int i) const {
    // selection_set adds to what is selected, even in browse mode, so the old row is cleared
    // first.
    tool_->lb.selection_clear();
    tool_->lb.selection_set(i);
  }
  void new_profile(const std::optional<std::string>& answer) {
    // Queued before the call, because the dialog is answered while new_profile() runs.
    // std::nullopt stands for a cancelled dialog, an empty string for a blank answer.
    dialogs_->strings.push_back(answer);
    tool_->new_profile();
  }
  void add_url(const std::optional<std::string>& answer) {
    dialogs_->strings.push_back(answer);
    tool_->add_url();
  }
  void add_folder(const std::string& path) {
    // The folder and program dialogs take their answers from this same queue. An empty path stands
    // for a cancelled dialog.
    dialogs_->files.push_back(path);
    tool_->add_folder();
  }
  std::string status() const { return tool_->status.cget("text"); }

  FakeOpener fake_;
  std::unique_ptr<QuickLauncher> tool_;
};

// The texts (or, for others, Tk classes) of a container's packed widgets,
// in packing order.
Strings packed(const std::string& container) {
  Strings out;
  for (const std::string& w : tk::call_list({"pack", "slaves", container})) {
    auto h = tk::widget_for_path(w);
    std::string cls = tk::call({"winfo", "class", w});
    // Comboboxes, list boxes and frames have no -text option and asking for it is a Tcl error, so
    // those are listed by class name.
    bool has_text = cls == "TLabel" || cls == "TButton";
    out.push_back(has_text ? h->cget("text") : cls);
  }
  return out;
}

std::string pack_option(const tk::Widget& w, const std::string& option) {
  Strings info = tk::call_list({"pack", "info", w});
  // `pack info` answers with a flat list of pairs such as "-side right -padx 6", hence the step of
  // two. The bound keeps `i + 1` inside the list; an option that is not there gives "".
  for (std::size_t i = 0; i + 1 < info.size(); i += 2) {
    if (info[i] == "-" + option) return info[i + 1];
  }
  return "";
}

TEST_F(QuickLauncherTest, PageHasItsRowsInOrder) {
  QuickLauncher& t = start();
  Strings parts = packed(page_.path());
  // Title, hint, two rows of controls, list, launch button and status line. Items 2 and 3 are the
  // rows; they have no text of their own and are checked through their contents below.
  ASSERT_EQ(parts.size(), 7u);
  EXPECT_EQ(parts[0], "منفذ المهام بضغطة");
  EXPECT_EQ(parts[1],
            "اعمل «وضع» (زي: الشغل، المذاكرة، اللعب) فيه البرامج والمواقع "
            "والفولدرات اللي بتفتحها كل يوم، وافتحهم كلهم بضغطة.");
  EXPECT_EQ(parts[4], "Listbox");
  EXPECT_EQ(parts[5], "🚀 افتح الكل");
  EXPECT_EQ(parts[6], "");

  // The same seven widgets as paths, which are needed to look inside the rows and to read pack
  // options.
  Strings slaves = tk::call_list({"pack", "slaves", page_});
  EXPECT_EQ(packed(slaves[2]),
            (Strings{"الوضع:", "TCombobox", "وضع جديد", "امسح الوضع"}));
  EXPECT_EQ(packed(slaves[3]),
            (Strings{"➕ برنامج", "➕ فولدر", "➕ موقع", "شيل المحدد"}));
  for (const std::string& row : {slaves[2], slaves[3]}) {
    for (const std::string& w : tk::call_list({"pack", "slaves", row})) {
      // Packed to the right, the first widget in a row stands at its right edge, so the packing
      // order above is the right-to-left reading order.
      EXPECT_EQ(pack_option(*tk::widget_for_path(w), "side"), "right");
    }
  }
  EXPECT_EQ(t.sel.cget("state"), "readonly");
  EXPECT_EQ(t.sel.cget("width"), "20");
  EXPECT_EQ(t.sel.cget("justify"), "right");
  EXPECT_EQ(pack_option(t.sel, "padx"), "6");
  // The braces are Tcl's quoting for a family name with a space in it.
  EXPECT_EQ(t.lb.cget("font"), "{Segoe UI} 11");
  EXPECT_EQ(t.lb.cget("height"), "12");
  EXPECT_EQ(t.lb.cget("selectmode"), "browse");
  EXPECT_EQ(pack_option(t.lb, "fill"), "both");
  EXPECT_EQ(pack_option(t.lb, "expand"), "1");
  auto launch = tk::widget_for_path(slaves[5]);
  EXPECT_EQ(launch->cget("style"), "Accent.TButton");
  EXPECT_EQ(pack_option(*launch, "anchor"), "e");
  EXPECT_EQ(pack_option(t.status, "anchor"), "e");

  // The buttons call their operations: "وضع جديد" asks for a name.
  tk::call({tk::call_list({"pack", "slaves", slaves[2]})[2], "invoke"});
  EXPECT_EQ(dialogs_->asked, (Strings{"string|وضع جديد|اسم الوضع:"}));
}

TEST_F(QuickLauncherTest, FirstStartShowsTheDefaultAndWritesOnlyOnAChange) {
  QuickLauncher& t = start();
  EXPECT_EQ(t.sel.get(), "الشغل");
  EXPECT_EQ(t.sel.values(), Strings{"الشغل"});
  EXPECT_EQ(t.lb.size(), 0);
  EXPECT_EQ(status(), "");
  // Looking around changes nothing on disk.
  choose("الشغل");
  t.launch();
  t.remove();
  new_profile("   ");
  new_profile(std::nullopt);
  add_url(std::nullopt);
  add_folder("");
  EXPECT_EQ(status(), "اتفتح 0 ✔");
  // Covers all the calls above together: the empty launch, the removal with nothing selected and
  // the blank or cancelled answers have left no file behind.
  EXPECT_FALSE(fs::exists(file()));

  std::string folder = make_path("مشروع");
  add_folder(folder);
  EXPECT_EQ(bytes(), "{\r\n \"الشغل\": [\r\n  \"" + folder + "\"\r\n ]\r\n}");
  EXPECT_EQ(rows(), Strings{"📁  " + folder});
}

TEST_F(QuickLauncherTest, SitesGetHttpsInFrontUnlessTheyBeginWithHttp) {
  QuickLauncher& t = start();
  const struct {
    std::optional<std::string> answer;
    std::optional<std::string> added;
  } cases[] = {
      {"example.com", "https://example.com"},
      {"  مصر.eg/صفحة \t", "https://مصر.eg/صفحة"},
      {"http://plain.example", "http://plain.example"},
      {"https://x.example/a b ", "https://x.example/a b "},
      {"  https://spaced.example ", "https://spaced.example"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(cancelled)"));
    // Measured anew for each case, because the added sites pile up in one profile.
    std::size_t before = t.data["الشغل"].size();
    add_url(c.answer);
    EXPECT_EQ(dialogs_->asked.back(), "string|موقع|اكتب لينك الموقع:");
    if (c.added) {
      ASSERT_EQ(t.data["الشغل"].size(), before + 1);
      EXPECT_EQ(t.data["الشغل"].back(), *c.added);
      EXPECT_EQ(stored()["الشغل"].back(), *c.added);
    } else {
      EXPECT_EQ(t.data["الشغل"].size(), before);
    }
  }
}

TEST_F(QuickLauncherTest, LaunchOpensEveryItemInOrderAndCountsWhatStarted) {
  QuickLauncher& t = start();
  std::string folder = make_path("فولدر");
  std::string gone = make_path("gone.exe", false);
  std::string kept = make_path("kept.bat", false);
  // The address is spelled as a std::string because a braced list in a range-for needs one type
  // for all its elements.
  for (const std::string& item :
       {folder, gone, std::string("http://example.com/a"), kept}) {
    t.add(item);
  }
  // Deleted after it was added, so the item is still in the profile and is still asked for. Of the
  // four items, the folder, the site and kept.bat count, which gives 3.
  fs::remove(qvtest::u8path(gone));
  t.launch();
  EXPECT_EQ(fake_.asked, (Strings{"path|" + folder, "path|" + gone,
                                  "url|http://example.com/a", "path|" + kept}));
  EXPECT_EQ(status(), "اتفتح 3 ✔");

  // A browser that cannot start still counts; a shell that throws does
  // not, and neither stops the rest.
  fake_.asked.clear();
  fake_.url_fails = true;
  fake_.path_fails = true;
  t.launch();
  EXPECT_EQ(fake_.asked.size(), 4u);
  EXPECT_EQ(status(), "اتفتح 1 ✔");
}

TEST_F(QuickLauncherTest, ThreeItemsWithOneDeletedFileOpenTwo) {
  QuickLauncher& t = start();
  std::string a = make_path("a.exe", false);
  std::string b = make_path("b.lnk", false);
  std::string c = make_path("c.bat", false);
  for (const std::string& item : {a, b, c}) t.add(item);
  fs::remove(qvtest::u8path(b));
  t.launch();
  EXPECT_EQ(status(), "اتفتح 2 ✔");
  EXPECT_EQ(items("الشغل"), (Strings{a, b, c}));  // kept, only skipped
}

TEST_F(QuickLauncherTest, IconsAreDecidedEachTimeTheListIsShown) {
  QuickLauncher& t = start();
  std::string folder = make_path("الصور");
  std::string file = make_path("app.exe", false);
  for (const std::string& item : {folder, file, std::string("https://x.eg")}) {
    t.add(item);
  }
  EXPECT_EQ(rows(),
            (Strings{"📁  " + folder, "🖥  " + file, "🌐  https://x.eg"}));
  // The item itself is not touched. Its row changes because show() looks at the disk again and no
  // longer finds a folder there.
  fs::remove_all(qvtest::u8path(folder));
  t.show();
  EXPECT_EQ(rows()[0], "🖥  " + folder);

  // A site is anything whose first four characters are "http" in lower case; nothing more of the
  // address is looked at. So "httpx:/odd" counts as one, while an upper-case scheme or a leading
  // space does not. What is neither a site nor an existing folder gets the program icon, the empty
  // string included.
  const struct {
    std::string item;
    std::string_view icon;
  } cases[] = {
      {"http", "🌐"},
      {"httpx:/odd", "🌐"},
      {"HTTP://upper.eg", "🖥"},
      {" https://x.eg", "🖥"},
      {"", "🖥"},
      {generic(dir_.path()), "📁"},
      {file, "🖥"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuickLauncher::icon(c.item), c.icon) << c.item;
  }
}

TEST_F(QuickLauncherTest, ANewProfileIsAddedAtTheEndAndSelected) {
  QuickLauncher& t = start();
  // The name is stored trimmed, which is also why "المذاكرة " further down finds this profile and
  // does not make a second one.
  new_profile("  المذاكرة \t");
  EXPECT_EQ(t.sel.values(), (Strings{"الشغل", "المذاكرة"}));
  EXPECT_EQ(t.sel.get(), "المذاكرة");
  EXPECT_EQ(t.lb.size(), 0);
  t.add("https://a.eg");
  t.add("https://a.eg");  // the same item twice is allowed
  EXPECT_EQ(stored()["المذاكرة"], (Strings{"https://a.eg", "https://a.eg"}));

  // An existing name selects that profile and keeps its items.
  choose("الشغل");
  EXPECT_EQ(t.lb.size(), 0);
  new_profile("المذاكرة ");
  EXPECT_EQ(t.sel.values(), (Strings{"الشغل", "المذاكرة"}));
  EXPECT_EQ(t.sel.get(), "المذاكرة");
  EXPECT_EQ(rows(), (Strings{"🌐  https://a.eg", "🌐  https://a.eg"}));
  EXPECT_EQ(items("المذاكرة").size(), 2u);

  // Blank or cancelled: nothing at all.
  std::string before = *bytes();
  choose("الشغل");
  for (const auto& answer :
       {std::optional<std::string>(" \t "), std::optional<std::string>(""),
        std::optional<std::string>()}) {
    new_profile(answer);
    EXPECT_EQ(t.sel.values(), (Strings{"الشغل", "المذاكرة"}));
    EXPECT_EQ(t.sel.get(), "الشغل");
  }
  EXPECT_EQ(bytes(), before);
}

TEST_F(QuickLauncherTest, DeletingTheSelectedProfileSelectsTheFirstLeft) {
  QuickLauncher& t = start();
  t.add("https://work.eg");
  // Leaves four profiles in the order الشغل, أ, ب, ج, with ج selected.
  for (const char* p : {"أ", "ب", "ج"}) {
    new_profile(p);
    t.add(std::string("https://") + p + ".eg");
  }
  choose("ب");
  // A refusal first: the question is asked, but all four profiles and the selection stay.
  dialogs_->yes_no.push_back(false);
  t.del_profile();
  EXPECT_EQ(dialogs_->asked.back(), "تأكيد|نمسح وضع «ب»؟");
  EXPECT_EQ(stored().size(), 4u);
  EXPECT_EQ(t.sel.get(), "ب");

  dialogs_->yes_no.push_back(true);
  t.del_profile();
  // The selection goes to the first profile and not to a neighbour of the deleted one.
  EXPECT_EQ(t.sel.values(), (Strings{"الشغل", "أ", "ج"}));
  EXPECT_EQ(t.sel.get(), "الشغل");
  EXPECT_EQ(rows(), Strings{"🌐  https://work.eg"});
  EXPECT_FALSE(stored().contains("ب"));

  // The default profile can be deleted like the others, and أ is then the first one left.
  dialogs_->yes_no.push_back(true);
  t.del_profile();
  EXPECT_EQ(t.sel.get(), "أ");
  EXPECT_EQ(rows(), Strings{"🌐  https://أ.eg"});
  EXPECT_EQ(stored(), Json::parse(R"({"أ": ["https://أ.eg"],
                                      "ج": ["https://ج.eg"]})"));
}

TEST_F(QuickLauncherTest, WithoutProfilesTheItemActionsDoNothing) {
  QuickLauncher& t = start();
  // Deletes the default, the sole profile, which also writes the file for the first time.
  dialogs_->yes_no.push_back(true);
  t.del_profile();
  EXPECT_TRUE(t.sel.values().empty());
  EXPECT_EQ(t.sel.get(), "");
  EXPECT_EQ(t.lb.size(), 0);
  EXPECT_EQ(bytes(), "{}");

  std::size_t asked = dialogs_->asked.size();
  t.add("https://x.eg");
  add_folder(make_path("f"));
  add_url("x.eg");
  t.remove();
  t.launch();
  t.del_profile();  // asks nothing: no profile is named
  EXPECT_EQ(status(), "اتفتح 0 ✔");
  EXPECT_TRUE(fake_.asked.empty());
  EXPECT_EQ(dialogs_->asked.size(), asked + 2);  // the folder and site asks
  EXPECT_TRUE(t.data.empty());
  EXPECT_EQ(bytes(), "{}");

  // Stays so after a restart: an empty object is a readable file.
  restart();
  EXPECT_TRUE(tool_->sel.values().empty());
  EXPECT_EQ(tool_->sel.get(), "");

  // A new profile makes the page usable again.
  new_profile("جديد");
  tool_->add("https://x.eg");
  EXPECT_EQ(stored(), Json::parse(R"({"جديد": ["https://x.eg"]})"));
  EXPECT_FALSE(fs::exists(file().string() + ".bad"));
}

TEST_F(QuickLauncherTest, RemoveDeletesTheSelectedEntryOnly) {
  QuickLauncher& t = start();
  // The first and last entries are equal on purpose of the check below: removing row 2 must leave
  // a, b. A removal that searched by value would take the first a and leave b, a.
  for (const char* item : {"https://a.eg", "https://b.eg", "https://a.eg"}) {
    t.add(item);
  }
  std::string before = *bytes();
  t.lb.selection_clear();
  t.remove();
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(items("الشغل").size(), 3u);

  select_row(2);
  t.remove();
  EXPECT_EQ(items("الشغل"), (Strings{"https://a.eg", "https://b.eg"}));
  select_row(0);
  t.remove();
  EXPECT_EQ(stored()["الشغل"], Strings{"https://b.eg"});
  EXPECT_EQ(rows(), Strings{"🌐  https://b.eg"});
}

TEST_F(QuickLauncherTest, ShellMetacharactersReachTheOpenerUnchanged) {
  QuickLauncher& t = start();
  // None of these files exist, so without this the opener would refuse them all and the count
  // would be 0.
  fake_.starts_all = true;
  // Besides shell characters these hold what Tcl treats specially: braces, brackets, a backslash,
  // a leading dash and a line break. They must come through the dialog, the list and the launch as
  // the same bytes.
  const Strings paths = {
      "C:/Program Files/two words.exe",
      "/tmp/it's \"quoted\".bat",
      "/tmp/a & b; c | d > e.lnk",
      "/tmp/$(touch x) `id` $HOME %PATH%.exe",
      "{brace} [x] \\ *?.bat",
      "-dash.exe",
      "/tmp/سطر\nجديد.bat",
  };
  for (const std::string& p : paths) {
    dialogs_->files.push_back(p);
    t.add_program();
  }
  EXPECT_EQ(items("الشغل"), paths);
  EXPECT_EQ(dialogs_->asked.front(), "open|");
  // Read back from the list box, so the quotes have survived Tk as well.
  EXPECT_EQ(rows()[1], "🖥  " + paths[1]);
  t.launch();
  Strings want;
  for (const std::string& p : paths) want.push_back("path|" + p);
  EXPECT_EQ(fake_.asked, want);
  EXPECT_EQ(status(), "اتفتح 7 ✔");
}

TEST_F(QuickLauncherTest, ChoosingAProfileShowsItsItemsAndStoresNothing) {
  QuickLauncher& t = start();
  t.add("https://work.eg");
  new_profile("اللعب");
  t.add("https://play.eg");
  std::string before = *bytes();
  choose("الشغل");
  EXPECT_EQ(rows(), Strings{"🌐  https://work.eg"});
  // The launch follows the profile on show, so the site in the other one is not asked for.
  t.launch();
  EXPECT_EQ(fake_.asked, Strings{"url|https://work.eg"});
  choose("اللعب");
  EXPECT_EQ(rows(), Strings{"🌐  https://play.eg"});
  EXPECT_EQ(bytes(), before);

  // A refresh keeps a present profile, or selects the one it is given.
  t.refresh();
  EXPECT_EQ(t.sel.get(), "اللعب");
  EXPECT_EQ(rows(), Strings{"🌐  https://play.eg"});
  t.refresh("الشغل");
  EXPECT_EQ(t.sel.get(), "الشغل");
  EXPECT_EQ(rows(), Strings{"🌐  https://work.eg"});
}

TEST_F(QuickLauncherTest, ProfilesAndItemsComeBackInOrderAfterARestart) {
  QuickLauncher& t = start();
  new_profile("المذاكرة");
  std::string folder = make_path("المواد");
  add_folder(folder);
  add_url("classroom.example.com");
  t.launch();
  EXPECT_EQ(status(), "اتفتح 2 ✔");
  // A profile without items is written as [] on its own line, while one with items is spread over
  // several.
  EXPECT_EQ(bytes(), "{\r\n \"الشغل\": [],\r\n \"المذاكرة\": [\r\n  \"" +
                         folder +
                         "\",\r\n  \"https://classroom.example.com\"\r\n ]"
                         "\r\n}");

  restart();
  // `t` refers to the tool that restart() destroyed, so a new reference is taken.
  QuickLauncher& again = *tool_;
  EXPECT_EQ(again.sel.values(), (Strings{"الشغل", "المذاكرة"}));
  EXPECT_EQ(again.sel.get(), "الشغل");  // the selection is not stored
  choose("المذاكرة");
  EXPECT_EQ(rows(),
            (Strings{"📁  " + folder, "🌐  https://classroom.example.com"}));
}

// What can be read of a file that is not as written: the profiles it
// holds, or the default one. (Whatever the file held is kept aside
// before the first save: data_files_test.cpp.)
TEST_F(QuickLauncherTest, UnreadableOrMisshapenFilesGiveWhatCanBeRead) {
  const struct {
    const char* what;
    std::string bytes;
    Json profiles;
  } cases[] = {
      {"not JSON", "{\"الشغل\": [\"a\"", Json::parse(R"({"الشغل": []})")},
      {"not an object", "[\"a\", \"b\"]", Json::parse(R"({"الشغل": []})")},
      {"members of the wrong shape",
       R"({"أ": ["x", 3, null, ["y"], "z"], "ب": "w", "": ["q"], "ج": {}})",
       Json::parse(R"({"أ": ["x", "z"], "ب": [], "ج": []})")},
      // The profile nested too deep is left out; the others are read.
      {"nested far too deep",
       R"({"أ": ["x"], "ب": )" + std::string(100000, '[') +
           std::string(100000, ']') + "}",
       Json::parse(R"({"أ": ["x"]})")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(file().parent_path());
    qvtest::write_file(file(), c.bytes);
    QuickLauncher& t = start();
    EXPECT_EQ(t.data, c.profiles);
    EXPECT_EQ(t.sel.get(), c.profiles.begin().key());
    EXPECT_EQ(bytes(), c.bytes);  // untouched by loading
    new_profile("جديد");
    Json want = c.profiles;
    want["جديد"] = Json::array();
    EXPECT_EQ(stored(), want);
  }
}

// Runs `answer` on the one-line dialog once it is on the screen, from a
// timer inside the dialog's own wait.
void when_dialog_shows(const tk::Widget& parent,
                       std::function<void(const std::string& top)> answer,
                       int tries = 500) {
  // Must be called before the dialog opens, since ask_string() does not return until it is
  // answered. This call just sets a timer and returns, so the timer holds copies of its arguments.
  // With 500 tries left it looks up to 501 times, 20 ms apart: about ten seconds.
  tk::after(20, [parent, answer, tries] {
    for (const std::string& w : tk::call_list({"winfo", "children", parent})) {
      // The window exists a little before it is on the screen, and until then it can take neither
      // the grab nor the keyboard focus.
      if (tk::call({"winfo", "class", w}) == "Toplevel" &&
          tk::call({"winfo", "viewable", w}) == "1") {
        answer(w);
        // Leaves without setting another timer, so `answer` runs once; by now it may have
        // destroyed the dialog.
        return;
      }
    }
    if (tries > 0) when_dialog_shows(parent, answer, tries - 1);
  });
}

// The descendants of `w` of Tk class `cls`, in creation order.
Strings descendants(const std::string& w, const std::string& cls) {
  Strings out;
  // Goes depth first: a child comes before its own descendants, and `w` itself is not in the
  // result.
  for (const std::string& c : tk::call_list({"winfo", "children", w})) {
    if (tk::call({"winfo", "class", c}) == cls) out.push_back(c);
    Strings deeper = descendants(c, cls);
    out.insert(out.end(), deeper.begin(), deeper.end());
  }
  return out;
}

TEST_F(QuickLauncherTest, TheOneLineDialogIsModalAndAnswersWithItsKeys) {
  QuickLauncher& t = start();
  // Puts Tk's real dialogs in place of the scripted ones. The scripted set is held here and given
  // back at the end of the test.
  auto scripted = tk::set_dialogs(std::make_unique<tk::TkDialogs>());
  const struct {
    const char* key;  // pressed after typing
    std::optional<std::string> want;
  } cases[] = {
      {"<Return>", " حصة  الرياضيات "},
      {"<Escape>", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The checks inside the timer would pass unnoticed if it never ran; this shows that it did.
    bool seen = false;
    when_dialog_shows(t.lb, [&](const std::string& top) {
      seen = true;
      EXPECT_EQ(tk::call({"wm", "title", top}), "وضع جديد");
      EXPECT_EQ(tk::call({"grab", "current"}), top);
      Strings labels = descendants(top, "TLabel");
      ASSERT_EQ(labels.size(), 1u);
      EXPECT_EQ(tk::widget_for_path(labels[0])->cget("text"), "اسم الوضع:");
      Strings entries = descendants(top, "TEntry");
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(tk::call({entries[0], "cget", "-justify"}), "right");
      // The outer and double spaces must come back as typed: the dialog does not trim, that is
      // left to its callers.
      tk::call({entries[0], "insert", "end", " حصة  الرياضيات "});
      // Tk sends key events to the window with the focus, so the entry has to own it, even when
      // the window manager has not given it to the test. The update lets the focus change take
      // effect before the key is sent.
      tk::call({"focus", "-force", entries[0]});
      tk::update();
      tk::call({"event", "generate", entries[0], c.key});
    });
    std::optional<std::string> got =
        tk::dialogs().ask_string(t.lb, "وضع جديد", "اسم الوضع:");
    EXPECT_TRUE(seen);
    EXPECT_EQ(got, c.want);
    // Both keys must leave nothing behind: a remaining grab would keep the rest of the page from
    // getting any input.
    EXPECT_TRUE(descendants(t.lb.path(), "Toplevel").empty());
    EXPECT_EQ(tk::call({"grab", "current"}), "");
  }
  // Closed from its title bar: cancelled.
  when_dialog_shows(t.lb, [](const std::string& top) {
    tk::call({"destroy", top});  // what the title bar's close button does
  });
  // No key binding has run here, so the wait has to end because the window is gone.
  EXPECT_EQ(tk::dialogs().ask_string(t.lb, "موقع", "اكتب لينك الموقع:"),
            std::nullopt);
  tk::set_dialogs(std::move(scripted));
}

}  // namespace
