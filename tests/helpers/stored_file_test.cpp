// helpers::StoredFile without Tk: a save's failure comes back as a value
// with the page's line as text, and the line about damaged records names
// where the file's bytes are. The program links the store alone.
#include "helpers/store/stored_file.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <system_error>

#include "support/test_env.h"

namespace qvtest {
namespace {

using helpers::Json;
using helpers::StoredFile;

class StoredFileTest : public ::testing::Test {
 protected:
  fs::path data_dir() const { return tmp_.path() / "Velmora" / "data"; }
  fs::path beside(const std::string& suffix) const {
    return data_dir() / ("x.json" + suffix);
  }
  void holds(const std::string& bytes) const {
    fs::create_directories(data_dir());
    write_file(beside(""), bytes);
  }
  // Makes saves fail: the temporary file's name is taken by a folder.
  void block_saves() const { fs::create_directories(beside(".tmp") / "x"); }
  void unblock_saves() const { fs::remove_all(beside(".tmp")); }

  TempDir tmp_;
  ScopedEnv appdata_{"APPDATA", utf8(tmp_.path())};
};

TEST_F(StoredFileTest, AFailedSaveGivesWhatFailedAndTheLineSaysIt) {
  holds("[1]");
  StoredFile file("x.json");
  EXPECT_EQ(file.failure_line(), "");

  block_saves();
  std::exception_ptr error = file.save(Json::array({2}));
  ASSERT_TRUE(error);
  EXPECT_THROW(std::rethrow_exception(error), std::exception);
  EXPECT_TRUE(file.failure_line().starts_with("⚠ الحفظ ما نجحش: "))
      << file.failure_line();
  EXPECT_EQ(read_file(beside("")), "[1]");

  unblock_saves();
  EXPECT_FALSE(file.save(Json::array({2})));
  EXPECT_EQ(file.failure_line(), "");
  EXPECT_EQ(read_file(beside("")), "[\r\n 2\r\n]");
}

TEST_F(StoredFileTest, TheDamageLineNamesTheCopyOnceItIsMade) {
  holds("[1, {\"a\": ]");
  StoredFile file("x.json");
  EXPECT_EQ(file.load_records(), Json::array({1}));
  EXPECT_EQ(file.damaged(), 1u);
  EXPECT_EQ(file.damage_line(), "");

  file.tell_damaged("ملاحظة ما اتقريتش.");
  EXPECT_EQ(file.damage_line(),
            "ملاحظة ما اتقريتش. الملف زي ما هو هيتحفظ منه نسخة جنبه قبل أول "
            "حفظ.");
  EXPECT_FALSE(file.save(Json::array({1})));
  EXPECT_EQ(read_file(beside(".bad")), "[1, {\"a\": ]");
  EXPECT_EQ(file.damage_line(),
            "ملاحظة ما اتقريتش. الملف زي ما كان محفوظ جنبه باسم x.json.bad.");
}

}  // namespace
}  // namespace qvtest
