// Every data file of every tool, damaged every way a disk, a sync program
// or a user can damage it: each tool starts, stays usable (a change goes
// through or is refused with the page's notice), and the user's bytes are
// never lost: they stay in place or in a copy beside the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helpers/store/json_store.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "tools_daily/converter.h"
#include "tools_daily/pomodoro.h"
#include "tools_daily/quick_launcher.h"
#include "tools_daily/sticky_notes.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;

// One tool: its file, a good content for it, and how a user changes it.
struct Tool {
  const char* file;
  std::string good;
  // Builds the tool on `page`, makes one change that saves, and gives
  // false when the page is not usable afterwards.
  std::function<bool(const tk::Widget& page)> use;
};

// One kind of damage, done to `path` from the good content.
struct Damage {
  const char* what;
  std::function<void(const fs::path& path, const std::string& good)> spoil;
};

// A flip inside a text or a number often gives other valid data, which
// the tool rightly takes as it is; one in the opening bracket breaks the
// document.
std::string flip_a_bit(std::string s) {
  s[0] ^= 0x04;
  return s;
}

class CorruptFilesTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    page_ = tk::make(root_, "frame");
    page_.pack({{"fill", "both"}, {"expand", true}});
  }
  fs::path data_dir() const { return dir_.path() / "Velmora" / "data"; }

  // Every regular file's bytes in the data folder and beside `elsewhere`.
  std::vector<std::string> kept_bytes() const {
    std::vector<std::string> all;
    for (const fs::path& dir : {data_dir(), elsewhere()}) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (auto b = qvtest::read_file(e.path())) all.push_back(*b);
      }
    }
    return all;
  }
  fs::path elsewhere() const { return dir_.path() / "synced"; }

  qvtest::TempDir dir_;
  qvtest::ScopedEnv appdata_{"APPDATA", qvtest::utf8(dir_.path())};
  tk::Widget page_;
};

TEST_F(CorruptFilesTest, EveryToolStartsStaysUsableAndKeepsTheUsersBytes) {
  // The tools live as long as the page they were built on.
  std::unique_ptr<tools_daily::StickyNotes> notes;
  std::unique_ptr<tools_daily::Pomodoro> pomodoro;
  std::unique_ptr<tools_daily::QuickLauncher> launcher;
  std::unique_ptr<tools_daily::Converter> converter;
  const Tool tools[] = {
      {"notes.json",
       R"([{"id": "a1", "text": "شراء لبن", "color": "#fef08a"}])",
       [&](const tk::Widget& page) {
         notes = std::make_unique<tools_daily::StickyNotes>();
         notes->build(page);
         std::size_t before = notes->notes.size();
         try {
           notes->new_();
         } catch (const std::exception&) {
           // Refused: the page says so.
           if (notes->save_note.text().empty()) return false;
         }
         return notes->notes.size() == before + 1;
       }},
      {"pomodoro.json", R"({"2026-03-13": 4})",
       [&](const tk::Widget& page) {
         pomodoro = std::make_unique<tools_daily::Pomodoro>();
         pomodoro->tone = [](int, int) { return true; };
         pomodoro->build(page);
         long long before = pomodoro->today_count;
         pomodoro->finished();  // a work period ran out
         return pomodoro->today_count == before + 1;
       }},
      {"launcher.json", R"({"الشغل": ["https://a.example/"]})",
       [&](const tk::Widget& page) {
         launcher = std::make_unique<tools_daily::QuickLauncher>();
         launcher->build(page);
         try {
           launcher->add("https://b.example/");
         } catch (const std::exception&) {
           if (launcher->save_note.text().empty()) return false;
         }
         return launcher->lb.exists();
       }},
      {"rates.json", R"({"date": "2026-03-13", "rates": {"EGP": 48.5}})",
       [&](const tk::Widget& page) {
         converter = std::make_unique<tools_daily::Converter>();
         converter->service = "https://127.0.0.1:1";
         converter->build(page);
         converter->calc();
         return !converter->result.cget("text").empty();
       }},
  };
  const Damage damages[] = {
      {"truncated",
       [](const fs::path& p, const std::string& good) {
         qvtest::write_file(p, good.substr(0, good.size() / 2));
       }},
      {"one bit flipped",
       [](const fs::path& p, const std::string& good) {
         qvtest::write_file(p, flip_a_bit(good));
       }},
      {"invalid UTF-8",
       [](const fs::path& p, const std::string& good) {
         qvtest::write_file(
             p, good.substr(0, 3) + "\xC3\x28\xFF" + good.substr(3));
       }},
      {"byte-order mark",
       [](const fs::path& p, const std::string& good) {
         qvtest::write_file(p, "\xEF\xBB\xBF" + good);
       }},
      {"nested too deep",
       [](const fs::path& p, const std::string& good) {
         // Valid JSON, but deeper than any file of ours may be.
         qvtest::write_file(
             p, std::string(100000, '[') + good + std::string(100000, ']'));
       }},
      {"NUL byte",
       [](const fs::path& p, const std::string& good) {
         qvtest::write_file(p, good + std::string(1, '\0') + "x");
       }},
      {"a folder",
       [](const fs::path& p, const std::string& good) {
         fs::create_directories(p);
         qvtest::write_file(p / "inside", good);
       }},
      {"a FIFO",
       [](const fs::path& p, const std::string&) {
         ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
       }},
      {"a link to a damaged file elsewhere",
       [this](const fs::path& p, const std::string& good) {
         fs::create_directories(elsewhere());
         qvtest::write_file(elsewhere() / p.filename(),
                            good.substr(0, good.size() - 1));
         fs::create_symlink(elsewhere() / p.filename(), p);
       }},
      {"unreadable",
       [](const fs::path& p, const std::string& good) {
         qvtest::write_file(p, good.substr(1));
         fs::permissions(p, fs::perms::none, fs::perm_options::replace);
       }},
  };
  const bool reads_everything = qvtest::ignores_read_protection(dir_.path());
  for (const Tool& tool : tools) {
    for (const Damage& damage : damages) {
      if (std::string(damage.what) == "unreadable" && reads_everything) {
        continue;  // root reads through mode 000
      }
      SCOPED_TRACE(std::string(tool.file) + ", " + damage.what);
      for (const tk::Widget& child : page_.children()) child.destroy();
      notes.reset();
      pomodoro.reset();
      launcher.reset();
      converter.reset();
      fs::remove_all(dir_.path() / "Velmora");
      fs::remove_all(elsewhere());
      fs::create_directories(data_dir());
      const fs::path path = data_dir() / tool.file;
      damage.spoil(path, tool.good);
      // What the user had, to be found again afterwards.
      std::optional<std::string> before =
          fs::is_symlink(path) ? qvtest::read_file(fs::read_symlink(path))
                               : qvtest::read_file(path);
      if (std::string(damage.what) == "unreadable") {
        before = tool.good.substr(1);
      }

      EXPECT_TRUE(tool.use(page_));
      settle();

      fs::file_status status = fs::symlink_status(path);
      if (std::string(damage.what) == "a folder") {
        EXPECT_EQ(qvtest::read_file(path / "inside"), tool.good);
      } else if (std::string(damage.what) == "a FIFO") {
        EXPECT_TRUE(fs::is_fifo(status));
      } else if (std::string(damage.what) ==
                 "a link to a damaged file elsewhere") {
        EXPECT_TRUE(fs::is_symlink(status));
      }
      if (std::string(damage.what) == "unreadable") {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
      }
      if (before) {
        std::vector<std::string> kept = kept_bytes();
        EXPECT_NE(std::find(kept.begin(), kept.end(), *before), kept.end());
      }
    }
  }
}

TEST_F(CorruptFilesTest, EveryToolRemovesAStaleTemporaryFileAtStart) {
  // What a save killed halfway leaves behind.
  const std::string files[] = {"notes.json", "pomodoro.json", "launcher.json",
                               "rates.json"};
  fs::create_directories(data_dir());
  for (const std::string& f : files) {
    qvtest::write_file(data_dir() / (f + ".tmp"), "{\"half");
  }
  tools_daily::StickyNotes notes;
  tools_daily::Pomodoro pomodoro;
  tools_daily::QuickLauncher launcher;
  tools_daily::Converter converter;
  notes.build(page_);
  pomodoro.tone = [](int, int) { return true; };
  pomodoro.build(page_);
  launcher.build(page_);
  converter.service = "https://127.0.0.1:1";
  converter.build(page_);
  for (const std::string& f : files) {
    EXPECT_FALSE(fs::exists(data_dir() / (f + ".tmp"))) << f;
  }
  // The tools' widgets go before the tools.
  for (const tk::Widget& child : page_.children()) child.destroy();
}

}  // namespace
