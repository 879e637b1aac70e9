// The data file of each tool that keeps one, the same for all four: a
// stale temporary file goes at start, what the tool cannot take as it is
// is copied aside before the first save replaces it, a failed save is said
// on the page until a save works, and a linked file stays a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "helpers/store/json_store.h"
#include "support/page_fixture.h"
#include "tools_daily/data_tools.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using qvtest::DataTool;

class DataFilesTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    clear_page();
    tools_.reset();
    qvtest::PageTest::TearDown();
  }

  // Builds the row's tool on an empty page over a data folder that holds
  // `content` in the tool's file (nothing when nullopt).
  void start(const DataTool& tool, const std::optional<std::string>& content) {
    clear_page();
    tools_.reset();
    fs::remove_all(dir_.path() / "Velmora");
    fs::create_directories(data_dir());
    if (content) qvtest::write_file(file(tool), *content);
    tool.build(page_);
    settle();
  }
  // Makes the row's change; tells whether it threw.
  static bool change(const DataTool& tool) {
    try {
      tool.change();
    } catch (const std::exception&) {
      return true;
    }
    return false;
  }

  fs::path file(const DataTool& tool) const { return data_dir() / tool.file; }
  fs::path beside(const DataTool& tool, const std::string& suffix) const {
    return data_dir() / (std::string(tool.file) + suffix);
  }
  std::optional<std::string> bytes(const DataTool& tool) const {
    return qvtest::read_file(file(tool));
  }
  Json stored(const DataTool& tool) const {
    std::optional<std::string> b = bytes(tool);
    return b ? Json::parse(*b) : Json();
  }

  qvtest::DataTools tools_;
};

TEST_F(DataFilesTest, AStaleTemporaryFileIsRemovedAtStart) {
  for (const DataTool& tool : tools_.rows()) {
    SCOPED_TRACE(tool.file);
    start(tool, tool.good);
    // What a save killed halfway leaves behind, found by the next start.
    qvtest::write_file(beside(tool, ".tmp"), "{\"half");
    clear_page();
    tool.build(page_);
    EXPECT_FALSE(fs::exists(beside(tool, ".tmp")));
    EXPECT_EQ(bytes(tool), tool.good);
  }
}

TEST_F(DataFilesTest, WhatCannotBeTakenAsItIsIsCopiedAsideOnce) {
  for (const DataTool& tool : tools_.rows()) {
    std::vector<std::string> contents = tool.misshapen;
    contents.push_back(tool.good.substr(0, tool.good.size() - 1));  // cut
    contents.push_back("\xEF\xBB\xBF" + tool.good);  // byte-order mark
    for (const std::string& content : contents) {
      SCOPED_TRACE(std::string(tool.file) + ": " + content);
      start(tool, content);
      // An earlier copy is never overwritten.
      qvtest::write_file(beside(tool, ".bad"), "older copy");
      EXPECT_EQ(bytes(tool), content);  // loading leaves the file alone
      EXPECT_FALSE(change(tool));
      EXPECT_EQ(qvtest::read_file(beside(tool, ".bad.1")), content);
      EXPECT_EQ(qvtest::read_file(beside(tool, ".bad")), "older copy");
      EXPECT_EQ(stored(tool), tool.held());
      // Only the first save keeps a copy.
      EXPECT_FALSE(change(tool));
      EXPECT_FALSE(fs::exists(beside(tool, ".bad.2")));
      EXPECT_EQ(tool.data_file().notice(), "");
    }
  }
}

TEST_F(DataFilesTest, AFileThatHoldsNothingOrIsTakenAsItIsIsNotCopied) {
  for (const DataTool& tool : tools_.rows()) {
    for (const std::optional<std::string>& content :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional(tool.good)}) {
      SCOPED_TRACE(std::string(tool.file) + ": " +
                   content.value_or("(no file)"));
      start(tool, content);
      EXPECT_FALSE(change(tool));
      EXPECT_EQ(stored(tool), tool.held());
      EXPECT_FALSE(fs::exists(beside(tool, ".bad")));
    }
  }
}

TEST_F(DataFilesTest, AFailedSaveIsShownUntilASaveWorks) {
  const struct {
    const char* what;
    const char* says;
    // Makes the next save fail; nullopt when it cannot be done here.
    bool (*spoil)(const fs::path& tmp, const fs::path& scratch);
    void (*mend)(const fs::path& tmp);
  } failures[] = {
      // The reason named depends on the system: a folder in the way is
      // "access denied" on Windows, "is a directory" elsewhere.
      {"the temporary file's name taken by a folder", "⚠ الحفظ ما نجحش: ",
       [](const fs::path& tmp, const fs::path&) {
         fs::create_directories(tmp / "x");
         return true;
       },
       [](const fs::path& tmp) { fs::remove_all(tmp); }},
      // Writes to /dev/full fail with "no space left"; the failed save
      // removes the link itself.
      {"a full disk", "⚠ الحفظ ما نجحش: الديسك مليان",
       [](const fs::path& tmp, const fs::path& scratch) {
         if (!qvtest::fakes_full_disk(scratch)) return false;
         fs::create_symlink("/dev/full", tmp);
         return true;
       },
       [](const fs::path&) {}},
  };
  for (const auto& failure : failures) {
    for (const DataTool& tool : tools_.rows()) {
      SCOPED_TRACE(std::string(tool.file) + ": " + failure.what);
      start(tool, tool.good);
      EXPECT_EQ(tool.data_file().notice(), "");
      if (!failure.spoil(beside(tool, ".tmp"), dir_.path())) {
        continue;  // this failure cannot be made here
      }
      EXPECT_EQ(change(tool), tool.throws);
      EXPECT_TRUE(tool.data_file().notice().starts_with(failure.says))
          << tool.data_file().notice();
      EXPECT_EQ(bytes(tool), tool.good);     // the old file stays whole
      EXPECT_NE(tool.held(), stored(tool));  // the change is kept in memory

      failure.mend(beside(tool, ".tmp"));
      EXPECT_FALSE(change(tool));
      EXPECT_EQ(tool.data_file().notice(), "");
      EXPECT_EQ(stored(tool), tool.held());
    }
  }
}

// A data file linked into, say, a synced folder stays a link, and the
// file it names gets the saves.
TEST_F(DataFilesTest, ALinkedFileIsSavedThroughTheLink) {
  if (!qvtest::makes_symlinks(dir_.path())) GTEST_SKIP() << "no symlinks";
  const fs::path synced = dir_.path() / "synced";
  fs::create_directories(synced);
  for (const DataTool& tool : tools_.rows()) {
    SCOPED_TRACE(tool.file);
    start(tool, std::nullopt);
    qvtest::write_file(synced / tool.file, tool.good);
    fs::create_symlink(synced / tool.file, file(tool));
    clear_page();
    tool.build(page_);
    EXPECT_FALSE(change(tool));
    EXPECT_TRUE(fs::is_symlink(file(tool)));
    EXPECT_EQ(Json::parse(*qvtest::read_file(synced / tool.file)), tool.held());
  }
}

}  // namespace
