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
#include "support/page_fixture.h"
#include "tools_daily/data_tools.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;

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

class CorruptFilesTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    clear_page();
    tools_.reset();
    qvtest::PageTest::TearDown();
  }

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

  // Builds the tool on `page` and makes one change that saves: false
  // when the change did not take, or its save failed without the page's
  // notice saying so.
  static bool use(const qvtest::DataTool& tool, const tk::Widget& page) {
    tool.build(page);
    Json before = tool.held();
    try {
      tool.change();
    } catch (const std::exception&) {
      if (tool.data_file().notice().empty()) return false;
    }
    return tool.held() != before;
  }

  qvtest::DataTools tools_;
};

TEST_F(CorruptFilesTest, EveryToolStartsStaysUsableAndKeepsTheUsersBytes) {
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
  for (const qvtest::DataTool& tool : tools_.rows()) {
    for (const Damage& damage : damages) {
      if (std::string(damage.what) == "unreadable" && reads_everything) {
        continue;  // root reads through mode 000
      }
      SCOPED_TRACE(std::string(tool.file) + ", " + damage.what);
      clear_page();
      tools_.reset();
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

      EXPECT_TRUE(use(tool, page_));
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

}  // namespace
