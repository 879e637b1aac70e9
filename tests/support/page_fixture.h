// Shared set-up for tests of a tool page: a fresh root with scripted
// dialogs (TkTest), a frame filling it for the tool to build on, and a
// scratch folder that APPDATA names, so the data folder is the test's own.
#ifndef QV_TESTS_SUPPORT_PAGE_FIXTURE_H_
#define QV_TESTS_SUPPORT_PAGE_FIXTURE_H_

#include <filesystem>

#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "toolkit/widgets.h"

namespace qvtest {

class PageTest : public TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    make_page();
  }

  // Destroys what a tool built on the page, so that the next tool starts
  // on an empty page; the old tool's callbacks go with its widgets.
  void clear_page() const {
    for (const tk::Widget& child : page_.children()) child.destroy();
  }
  // A new root and page, as after the program was closed and started
  // again.
  void new_root() {
    destroy_root();
    root_ = tk::create_root({"QvTest"});
    make_page();
  }

  // The data folder of the tools: <APPDATA>/Velmora/data.
  std::filesystem::path data_dir() const {
    return dir_.path() / "Velmora" / "data";
  }

  // A frame filling the root, as the tool window's content frame does.
  void make_page() {
    page_ = tk::make(root_, "frame");
    page_.pack({{"fill", "both"}, {"expand", true}});
  }

  TempDir dir_;
  ScopedEnv appdata_{"APPDATA", utf8(dir_.path())};
  tk::Widget page_;
};

}  // namespace qvtest

#endif  // QV_TESTS_SUPPORT_PAGE_FIXTURE_H_
