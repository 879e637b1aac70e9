#include "helpers/store/json_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "helpers/log/app_dir.h"
#include "support/test_env.h"

// Inside qvtest, so its scratch folders and file helpers (test_env.h)
// need no using-declarations.
namespace qvtest {
namespace {

using helpers::Json;

// Every test gets its own app data base, with an Arabic name so that the
// whole path handling is exercised.
class StoreTest : public ::testing::Test {
 protected:
  fs::path base() const { return tmp_.path() / u8path("بيانات التطبيق"); }
  fs::path data_dir() const { return base() / "Velmora" / "data"; }

  TempDir tmp_;
  ScopedEnv appdata_{"APPDATA", utf8(base())};
};

TEST_F(StoreTest, DataPathCreatesTheFolderUnderTheAppDataBase) {
  EXPECT_FALSE(fs::exists(data_dir()));
  EXPECT_EQ(helpers::app_dir(), base() / "Velmora");
  EXPECT_EQ(helpers::data_path("notes.json"), data_dir() / "notes.json");
  EXPECT_TRUE(fs::is_directory(data_dir()));
  EXPECT_EQ(helpers::data_path("ملاحظات.json"),
            data_dir() / u8path("ملاحظات.json"));
}

TEST(DumpJsonTest, WritesTheStoredLayoutByteForByte) {
  struct Case {
    const char* label;
    Json value;
    std::string expected;
  };
  const Case cases[] = {
      {"nested record with Arabic text",
       Json::parse(R"({"title": "ملاحظة اليوم", "tags": ["عمل", 2],
                       "meta": {"done": true, "due": null, "size": 1.5}})"),
       "{\r\n"
       " \"title\": \"ملاحظة اليوم\",\r\n"
       " \"tags\": [\r\n"
       "  \"عمل\",\r\n"
       "  2\r\n"
       " ],\r\n"
       " \"meta\": {\r\n"
       "  \"done\": true,\r\n"
       "  \"due\": null,\r\n"
       "  \"size\": 1.5\r\n"
       " }\r\n"
       "}"},
      {"empty list", Json::array(), "[]"},
      {"empty object", Json::object(), "{}"},
      {"nested empty containers",
       Json::parse(R"({"a": [], "b": {}, "c": [[], {}]})"),
       "{\r\n"
       " \"a\": [],\r\n"
       " \"b\": {},\r\n"
       " \"c\": [\r\n"
       "  [],\r\n"
       "  {}\r\n"
       " ]\r\n"
       "}"},
      {"keys in the record's order, not sorted",
       Json::parse(R"({"zeta": 1, "alpha": 2, "mu": 3})"),
       "{\r\n \"zeta\": 1,\r\n \"alpha\": 2,\r\n \"mu\": 3\r\n}"},
      {"quotes, backslashes and control characters",
       Json(std::string("say \"hi\" \\ line\nfeed\rtab\t\x01\x1f\b\f")),
       R"("say \"hi\" \\ line\nfeed\rtab\t\u0001\u001f\b\f")"},
      {"line ends inside a key and a value stay escaped",
       Json::object({{"a\r\nb", "c\r\nd"}}),
       "{\r\n \"a\\r\\nb\": \"c\\r\\nd\"\r\n}"},
      {"emoji and non-Latin scripts as themselves",
       Json::array({"😀", "日本", "ע"}),
       "[\r\n \"😀\",\r\n \"日本\",\r\n \"ע\"\r\n]"},
      {"invalid UTF-8 becomes U+FFFD",
       Json::object({{"k\xff", std::string("a\xC0\xAF"
                                           "b")}}),
       "{\r\n \"k\xEF\xBF\xBD\": \"a\xEF\xBF\xBD\xEF\xBF\xBD"
       "b\"\r\n}"},
      {"scalars", Json::array({-3, 0.25, false, ""}),
       "[\r\n -3,\r\n 0.25,\r\n false,\r\n \"\"\r\n]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(helpers::dump_json(c.value), c.expected) << c.label;
  }
}

TEST_F(StoreTest, SaveThenLoadKeepsTextAndKeyOrder) {
  const Json value = Json::parse(R"({
    "zeta": "مرحبا بالعالم 😀",
    "alpha": [1, 2.5, "نص", {"y": null, "b": []}],
    "mid": {"ب": "ثانية", "أ": "أولى"}
  })");

  helpers::save_json("notes.json", value);

  const Json loaded = helpers::load_json("notes.json", Json::object());
  EXPECT_EQ(loaded, value);
  std::vector<std::string> keys;
  for (const auto& [key, item] : loaded.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
  std::vector<std::string> inner_keys;
  for (const auto& [key, item] : loaded["mid"].items()) {
    inner_keys.push_back(key);
  }
  EXPECT_EQ(inner_keys, (std::vector<std::string>{"ب", "أ"}));

  // The file holds the layout itself, with the characters readable.
  const auto bytes = read_file(data_dir() / "notes.json");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, helpers::dump_json(value));
  EXPECT_NE(bytes->find("مرحبا بالعالم 😀"), std::string::npos);
  EXPECT_EQ(bytes->find("\\u"), std::string::npos);
  EXPECT_FALSE(fs::exists(data_dir() / "notes.json.tmp"));
}

TEST_F(StoreTest, SavingInvalidUtf8StoresReplacementCharacters) {
  helpers::save_json("bad.json", Json::array({std::string("x\xffy")}));
  EXPECT_EQ(helpers::load_json("bad.json", nullptr),
            Json::array({"x\xEF\xBF\xBDy"}));
}

TEST_F(StoreTest, LoadAcceptsEitherLineEnd) {
  const Json expected = Json::parse(R"({"a": [1, "ب"]})");
  for (const char* bytes : {"{\n \"a\": [\n  1,\n  \"ب\"\n ]\n}",
                            "{\r\n \"a\": [\r\n  1,\r\n  \"ب\"\r\n ]\r\n}",
                            "{\"a\":[1,\"ب\"]}\r\n"}) {
    write_file(helpers::data_path("x.json"), bytes);
    EXPECT_EQ(helpers::load_json("x.json", nullptr), expected) << bytes;
  }
}

TEST_F(StoreTest, UnusableFilesGiveTheDefaultAndStayUntouched) {
  const Json def = Json::object({{"default", true}});
  const fs::path path = helpers::data_path("x.json");
  struct Case {
    const char* label;
    std::optional<std::string> bytes;  // nullopt: no file at all
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"only white space", " \r\n\t"},
      {"not JSON", "hello"},
      {"cut short", "{\"a\": [1,"},
      {"garbage after the document", "{} x"},
      {"NUL then garbage after the document", std::string("{}\0 x", 5)},
      {"NUL inside a string", std::string("[\"a\0b\"]", 7)},
      {"byte-order mark before valid JSON", "\xEF\xBB\xBF{\"a\": 1}"},
      {"invalid UTF-8 in a string", "{\"a\": \"\xff\"}"},
      {"overlong UTF-8", "[\"\xC0\xAF\"]"},
      {"UTF-8 encoded surrogate", "[\"\xED\xA0\x80\"]"},
      {"unpaired surrogate escape", "[\"\\ud800\"]"},
      {"Latin-1 text", "[\"caf\xE9\"]"},
      {"nested far too deep",
       std::string(100000, '[') + std::string(100000, ']')},
  };
  for (const Case& c : cases) {
    fs::remove(path);
    if (c.bytes) write_file(path, *c.bytes);

    EXPECT_EQ(helpers::load_json("x.json", def), def) << c.label;
    EXPECT_EQ(read_file(path), c.bytes) << c.label;

    if (c.bytes) {
      Json out = "untouched";
      EXPECT_FALSE(helpers::parse_json(*c.bytes, out)) << c.label;
      EXPECT_EQ(out, "untouched") << c.label;
    }
  }
  EXPECT_FALSE(fs::exists(data_dir() / "x.json.tmp"));
}

// `n` arrays inside one another, with `inner` at the centre.
std::string nested(int n, const std::string& inner = "") {
  return std::string(n, '[') + inner + std::string(n, ']');
}

TEST(ParseJsonTest, NestingIsBoundedBeforeParsing) {
  const int limit = helpers::MAX_JSON_DEPTH;
  const struct {
    const char* label;
    std::string bytes;
    bool accepted;
  } cases[] = {
      {"arrays at the limit", nested(limit), true},
      {"arrays one past the limit", nested(limit + 1), false},
      {"objects one past the limit",
       [&] {
         std::string s;
         for (int i = 0; i <= limit; ++i) s += "{\"a\":";
         return s + "1" + std::string(limit + 1, '}');
       }(),
       false},
      {"brackets inside strings do not count",
       nested(limit, "\"" + std::string(1000, '[') + "\\\"{\""), true},
      {"an escaped quote does not end the string", nested(limit, "\"\\\"[\""),
       true},
  };
  for (const auto& c : cases) {
    Json out = "untouched";
    EXPECT_EQ(helpers::parse_json(c.bytes, out), c.accepted) << c.label;
    if (!c.accepted) {
      EXPECT_EQ(out, "untouched") << c.label;
    }
  }
}

TEST_F(StoreTest, FolderInPlaceOfTheFileGivesTheDefault) {
  const fs::path path = helpers::data_path("x.json");
  fs::create_directories(path);
  write_file(path / "inside.txt", "kept");

  EXPECT_EQ(helpers::load_json("x.json", 7), 7);
  EXPECT_EQ(read_file(path / "inside.txt"), "kept");
}

TEST_F(StoreTest, UnreadableFileGivesTheDefault) {
  if (qvtest::ignores_read_protection(tmp_.path())) {
    GTEST_SKIP() << "this process reads through read protection";
  }
  const fs::path path = helpers::data_path("x.json");
  write_file(path, "[1]");
  fs::permissions(path, fs::perms::none, fs::perm_options::replace);

  EXPECT_EQ(helpers::load_json("x.json", 7), 7);

  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(read_file(path), "[1]");
}

TEST_F(StoreTest, DeletedFolderIsRecreatedByTheNextLoadAndSave) {
  helpers::save_json("x.json", Json::array({1}));
  fs::remove_all(base() / "Velmora");

  EXPECT_EQ(helpers::load_json("x.json", 7), 7);
  EXPECT_TRUE(fs::is_directory(data_dir()));

  fs::remove_all(base());
  helpers::save_json("x.json", Json::array({2}));
  EXPECT_EQ(helpers::load_json("x.json", 7), Json::array({2}));
}

TEST_F(StoreTest, FailedSaveThrowsAndKeepsTheOldFile) {
  const fs::path target = helpers::data_path("x.json");
  const fs::path tmp = data_dir() / "x.json.tmp";
  const Json old_value = Json::array({"قديم"});

  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"tmp name taken by a non-empty folder",
       [&] {
         fs::create_directories(tmp);
         write_file(tmp / "inside", "");
       },
       [&] {
         EXPECT_EQ(helpers::load_json("x.json", nullptr), old_value);
         fs::remove_all(tmp);
       }},
      {"target is a non-empty folder",
       [&] {
         fs::remove(target);
         fs::create_directories(target);
         write_file(target / "inside", "kept");
       },
       [&] {
         EXPECT_EQ(read_file(target / "inside"), "kept");
         fs::remove_all(target);
       }},
      {"data folder is a regular file",
       [&] {
         fs::remove_all(data_dir());
         write_file(data_dir(), "plain");
       },
       [&] {
         EXPECT_EQ(read_file(data_dir()), "plain");
         fs::remove(data_dir());
       }},
  };
  for (const Case& c : cases) {
    helpers::save_json("x.json", old_value);
    c.arrange();
    EXPECT_THROW(helpers::save_json("x.json", Json::array({"جديد"})),
                 std::system_error)
        << c.label;
    c.check();
  }
}

TEST_F(StoreTest, ReadOnlyDataFolderThrowsAndKeepsTheOldFile) {
  if (qvtest::ignores_write_protection(tmp_.path())) {
    GTEST_SKIP() << "this process writes through write protection";
  }
  helpers::save_json("x.json", Json::array({"قديم"}));
  fs::permissions(data_dir(), fs::perms::owner_read | fs::perms::owner_exec,
                  fs::perm_options::replace);

  EXPECT_THROW(helpers::save_json("x.json", Json::array({"جديد"})),
               std::system_error);

  EXPECT_EQ(helpers::load_json("x.json", nullptr), Json::array({"قديم"}));
  fs::permissions(data_dir(), fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(StoreTest, UncreatableDataFolderGivesTheDefaultOnLoad) {
  // The app data base itself is a regular file: nothing can live below it.
  fs::create_directories(base().parent_path());
  write_file(base(), "plain");

  EXPECT_EQ(helpers::load_json("x.json", 7), 7);
  EXPECT_THROW(helpers::data_path("x.json"), std::filesystem::filesystem_error);
  EXPECT_THROW(helpers::save_json("x.json", 1), std::system_error);
  EXPECT_EQ(read_file(base()), "plain");
}

// The user's own file lives elsewhere (a synced folder) and the data file
// is a link to it: saves go through the link, which stays a link.
TEST_F(StoreTest, SaveThroughALinkWritesItsFinalTargetAndKeepsTheLink) {
  if (!qvtest::makes_symlinks(tmp_.path())) GTEST_SKIP() << "no symlinks";
  const fs::path synced = tmp_.path() / u8path("مزامنة");
  fs::create_directories(synced);
  fs::create_directories(data_dir());
  const fs::path link = data_dir() / "x.json";

  struct Case {
    const char* label;
    std::function<fs::path()> arrange;  // gives the file the chain ends at
  };
  const Case cases[] = {
      {"absolute link",
       [&] {
         write_file(synced / "a.json", "[0]");
         fs::create_symlink(synced / "a.json", link);
         return synced / "a.json";
       }},
      {"relative link",
       [&] {
         write_file(synced / "b.json", "[0]");
         fs::create_symlink(
             fs::path("..") / ".." / ".." / u8path("مزامنة") / "b.json", link);
         return synced / "b.json";
       }},
      {"chain of two links",
       [&] {
         write_file(synced / "c.json", "[0]");
         fs::create_symlink("c.json", synced / "hop.json");
         fs::create_symlink(synced / "hop.json", link);
         return synced / "c.json";
       }},
      {"link to a file not made yet",
       [&] {
         fs::create_symlink(synced / "d.json", link);
         return synced / "d.json";
       }},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    fs::remove(link, ec);
    const fs::path final_target = c.arrange();
    ASSERT_NO_THROW(helpers::save_json("x.json", Json::array({"جديد"})))
        << c.label;
    EXPECT_TRUE(fs::is_symlink(link)) << c.label;
    EXPECT_EQ(read_file(final_target), "[\r\n \"جديد\"\r\n]") << c.label;
    EXPECT_EQ(helpers::load_json("x.json", nullptr), Json::array({"جديد"}))
        << c.label;
    EXPECT_FALSE(fs::exists(data_dir() / "x.json.tmp")) << c.label;
    EXPECT_FALSE(fs::exists(fs::path(final_target) += ".tmp")) << c.label;
  }
}

TEST_F(StoreTest, LoopOfLinksThrowsAndChangesNothing) {
  if (!qvtest::makes_symlinks(tmp_.path())) GTEST_SKIP() << "no symlinks";
  fs::create_directories(data_dir());
  fs::create_symlink("y.json", data_dir() / "x.json");
  fs::create_symlink("x.json", data_dir() / "y.json");

  EXPECT_THROW(helpers::save_json("x.json", 1), std::system_error);
  EXPECT_TRUE(fs::is_symlink(data_dir() / "x.json"));
  EXPECT_TRUE(fs::is_symlink(data_dir() / "y.json"));
  helpers::remove_stale_tmp("x.json");  // does not throw
}

TEST_F(StoreTest, RemoveStaleTmpRemovesOnlyOurTemporaryFile) {
  if (!qvtest::makes_symlinks(tmp_.path())) GTEST_SKIP() << "no symlinks";
  const fs::path synced = tmp_.path() / "synced";
  fs::create_directories(synced);
  fs::create_directories(data_dir());
  write_file(data_dir() / "x.json.tmp", "[half");
  write_file(synced / "y.json.tmp", "[half");
  fs::create_symlink(synced / "y.json", data_dir() / "y.json");
  fs::create_directories(data_dir() / "z.json.tmp");
  write_file(data_dir() / "x.json", "[1]");

  helpers::remove_stale_tmp("x.json");
  helpers::remove_stale_tmp("y.json");
  helpers::remove_stale_tmp("z.json");
  helpers::remove_stale_tmp("missing.json");

  EXPECT_FALSE(fs::exists(data_dir() / "x.json.tmp"));
  EXPECT_FALSE(fs::exists(synced / "y.json.tmp"));
  EXPECT_EQ(read_file(data_dir() / "x.json"), "[1]");
  // A folder of that name is not ours to remove.
  EXPECT_TRUE(fs::is_directory(data_dir() / "z.json.tmp"));
}

TEST(SaveFailureTextTest, NamesTheCauseTheUserCanActOn) {
  const std::string disk_full = "الديسك مليان";
  const std::string no_permission = "مفيش صلاحية";
  struct Case {
    std::errc code;
    const std::string* expected;  // nullptr: the general wording
  };
  const Case cases[] = {
      {std::errc::no_space_on_device, &disk_full},
      {std::errc::permission_denied, &no_permission},
      {std::errc::operation_not_permitted, &no_permission},
      {std::errc::read_only_file_system, &no_permission},
      {std::errc::io_error, nullptr},
      {std::errc::is_a_directory, nullptr},
  };
  for (const Case& c : cases) {
    std::system_error error(std::make_error_code(c.code), "save");
    std::string text = helpers::save_failure_text(error);
    EXPECT_TRUE(text.starts_with("⚠ الحفظ ما نجحش: ")) << text;
    for (const std::string* cause : {&disk_full, &no_permission}) {
      EXPECT_EQ(text.find(*cause) != std::string::npos, cause == c.expected)
          << text;
    }
  }
  EXPECT_NE(helpers::save_failure_text(std::runtime_error("x"))
                .find("مشكلة في ملف البيانات"),
            std::string::npos);
}

// A full disk, without one: the temporary file is a link to /dev/full,
// where every write fails with "no space left".
TEST_F(StoreTest, FullDiskThrowsADiskFullErrorAndKeepsTheOldFile) {
  if (!qvtest::fakes_full_disk(tmp_.path()))
    GTEST_SKIP() << "no full disk to fake";
  helpers::save_json("x.json", Json::array({"قديم"}));
  fs::create_symlink("/dev/full", data_dir() / "x.json.tmp");

  try {
    helpers::save_json("x.json", Json::array({"جديد"}));
    ADD_FAILURE() << "the save did not fail";
  } catch (const std::system_error& e) {
    EXPECT_EQ(platform::write_fault(e.code()), platform::WriteFault::disk_full)
        << e.what();
    EXPECT_NE(helpers::save_failure_text(e).find("الديسك مليان"),
              std::string::npos);
  }
  EXPECT_EQ(helpers::load_json("x.json", nullptr), Json::array({"قديم"}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(data_dir() / "x.json.tmp")));
}

}  // namespace
}  // namespace qvtest
