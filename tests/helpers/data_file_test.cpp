// helpers::DataFile on a real Tk page: when the copy aside is made, how
// often, what stops a save, and the page's line.
#include "helpers/widgets/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/page_fixture.h"

namespace {

namespace fs = std::filesystem;
using helpers::DataFile;
using helpers::Json;

class DataFileTest : public qvtest::PageTest {
 protected:
  fs::path file() const { return data_dir() / "x.json"; }
  fs::path beside(const std::string& suffix) const {
    return data_dir() / ("x.json" + suffix);
  }
  void holds(const std::string& bytes) const {
    fs::create_directories(data_dir());
    qvtest::write_file(file(), bytes);
  }
  // Makes saves fail: the temporary file's name is taken by a folder.
  void block_saves() const { fs::create_directories(beside(".tmp") / "x"); }
  void unblock_saves() const { fs::remove_all(beside(".tmp")); }
};

TEST_F(DataFileTest, LoadRemovesAStaleTemporaryFileAndReadLeavesIt) {
  holds("[1]");
  qvtest::write_file(beside(".tmp"), "[1, 2");
  DataFile data("x.json", page_);
  EXPECT_EQ(data.read(), Json::array({1}));
  EXPECT_TRUE(fs::exists(beside(".tmp")));  // maybe another copy's save
  EXPECT_EQ(data.load(), Json::array({1}));
  EXPECT_FALSE(fs::exists(beside(".tmp")));
  holds("not JSON");
  EXPECT_EQ(data.load(), Json());
}

TEST_F(DataFileTest, AMarkedFileIsCopiedAsideWhenItHoldsAnything) {
  const struct {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file
    bool copied;
  } cases[] = {
      {"no file", std::nullopt, false},
      {"an empty file", "", false},
      {"bytes that are no JSON", "{\"a\": ", true},
      {"JSON of another shape", "\"x\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_dir());
    if (c.bytes) holds(*c.bytes);
    DataFile data("x.json", page_);
    data.load();
    data.mark_unusable();
    data.save(Json::array());
    EXPECT_EQ(qvtest::read_file(beside(".bad")),
              c.copied ? c.bytes : std::nullopt);
    EXPECT_EQ(qvtest::read_file(file()), "[]");
  }
}

// Saves that fail one after another leave one copy of the marked file;
// once a save has worked, a file found unusable again gets a copy of its
// own.
TEST_F(DataFileTest, OneCopyWhileSavesKeepFailing) {
  holds("damaged 1");
  DataFile data("x.json", page_);
  block_saves();
  for (int attempt = 0; attempt < 3; ++attempt) {
    data.mark_unusable();  // as a tool that reads anew before each save
    EXPECT_ANY_THROW(data.save(Json::object()));
  }
  EXPECT_EQ(qvtest::read_file(beside(".bad")), "damaged 1");
  EXPECT_FALSE(fs::exists(beside(".bad.1")));
  EXPECT_EQ(qvtest::read_file(file()), "damaged 1");

  unblock_saves();
  data.mark_unusable();
  data.save(Json::object());
  EXPECT_FALSE(fs::exists(beside(".bad.1")));
  EXPECT_EQ(qvtest::read_file(file()), "{}");

  holds("damaged 2");
  data.mark_unusable();
  data.save(Json::object());
  EXPECT_EQ(qvtest::read_file(beside(".bad.1")), "damaged 2");
}

// What cannot be copied is not replaced either: the save fails, says so,
// and the next save tries the copy again.
TEST_F(DataFileTest, ACopyThatFailsStopsTheSave) {
  fs::create_directories(file() / "inside");
  DataFile data("x.json", page_);
  data.mark_unusable();
  EXPECT_ANY_THROW(data.save(Json::object()));
  EXPECT_TRUE(fs::is_directory(file() / "inside"));
  EXPECT_FALSE(data.notice().empty());

  fs::remove_all(file());
  holds("damaged");
  data.save(Json::object());
  EXPECT_EQ(qvtest::read_file(beside(".bad")), "damaged");
  EXPECT_EQ(data.notice(), "");
}

TEST_F(DataFileTest, TheLineComesAtTheEndOfThePageOnlyWhenASaveFails) {
  tk::make(page_, "ttk::label", {{"text", "the tool's last widget"}}).pack();
  DataFile data("x.json", page_);
  data.save(Json::array());
  EXPECT_EQ(page_.children().size(), 1u);  // as built
  EXPECT_EQ(data.notice(), "");

  block_saves();
  EXPECT_ANY_THROW(data.save(Json::array({1})));
  ASSERT_EQ(page_.children().size(), 2u);
  tk::Widget line = page_.children()[1];
  EXPECT_EQ(line.cget("text"), data.notice());
  EXPECT_TRUE(data.notice().starts_with("⚠ الحفظ ما نجحش: ")) << data.notice();
  EXPECT_NE(data.notice().find("وهيتحفظ مع أول تغيير"), std::string::npos);

  unblock_saves();
  data.save(Json::array({1}));
  EXPECT_EQ(data.notice(), "");
  EXPECT_EQ(line.cget("text"), "");

  // Without a page (or once it is gone) the failure is thrown all the same.
  DataFile pageless("x.json", tk::Widget());
  block_saves();
  EXPECT_ANY_THROW(pageless.save(Json::array()));
  EXPECT_EQ(pageless.notice(), "");
}

}  // namespace
