// The test process's world for the frame's tests: the local servers and
// environment of SiteEnvironment, plus a bundle folder with a packed
// links.json of known content and the real brand images, fixed before
// any test runs (the packed settings are read once per process).
#ifndef QV_TESTS_COMMON_FRAME_ENV_H_
#define QV_TESTS_COMMON_FRAME_ENV_H_

#include <chrono>
#include <functional>
#include <thread>

#include "common/links.h"
#include "common/links_internal.h"
#include "common/startup.h"
#include "support/test_server.h"
#include "support/tk_fixture.h"
#include "toolkit/interp.h"

namespace qvtest {

// The packed settings of the tests' bundle folder.
inline constexpr const char* kPackedLinks = R"({
 "owner_ar": "مالك تجريبي",
 "owner_en": "Test Owner",
 "links": [["أول", "https://one.example/"], ["Second", "https://two.example/"],
           ["bad", "http://three.example/"]],
 "donate_label": "ساعدنا"
})";

class FrameEnvironment : public SiteEnvironment {
 public:
  using SiteEnvironment::SiteEnvironment;

  void SetUp() override {
    SiteEnvironment::SetUp();
    bundle_ = scratch() / "bundle";
    fs::create_directories(bundle_ / "brand");
    qvtest::write_file(bundle_ / "links.json", kPackedLinks);
    for (const char* kind : {"logo", "mark"}) {
      for (int size : {34, 51, 68}) {
        std::string name =
            std::string(kind) + "_" + std::to_string(size) + ".png";
        fs::copy_file(fs::path(QV_RESOURCES_DIR) / "brand" / name,
                      bundle_ / "brand" / name);
      }
    }
    common::set_bundle_dir(bundle_);
    (void)common::SETTINGS();
    (void)common::_cache_file();
  }
  void TearDown() override {
    common::set_bundle_dir({});
    SiteEnvironment::TearDown();
  }

  static FrameEnvironment& get() {
    return static_cast<FrameEnvironment&>(SiteEnvironment::get());
  }
  const fs::path& bundle() const { return bundle_; }

 private:
  fs::path bundle_;
};

}  // namespace qvtest

#endif  // QV_TESTS_COMMON_FRAME_ENV_H_
