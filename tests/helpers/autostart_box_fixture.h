// The autostart box tests' fixture: the hidden copy that a box starts is
// this test program, which notes its start and ends at once (see the
// start of autostart_box_test.cpp). Each start appends the token that
// kTokenVar held when it was started, so a test can tell which toggle
// started what, and prove that one started nothing: it starts a probe
// copy afterwards and waits for the probe's token alone.
#ifndef QV_TESTS_HELPERS_AUTOSTART_BOX_FIXTURE_H_
#define QV_TESTS_HELPERS_AUTOSTART_BOX_FIXTURE_H_

#include <string>

#include "helpers/system/autostart.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"

namespace qvtest {

inline constexpr const char* kMarkVar = "QV_AUTOSTART_BOX_MARK";
inline constexpr const char* kTokenVar = "QV_AUTOSTART_BOX_TOKEN";

class AutostartBoxTest : public TkTest {
 protected:
  TempDir dir_;
  ScopedEnv config_{"XDG_CONFIG_HOME", utf8(dir_.path())};
  ScopedEnv mark_{kMarkVar, utf8(dir_.path() / "mark")};

  // The tokens of the copies started so far, one a line.
  std::string marks() const {
    return read_file(dir_.path() / "mark").value_or("");
  }
  // Runs `toggle` with `token` given to whatever it starts.
  template <class Fn>
  void with_token(const std::string& token, Fn toggle) {
    ScopedEnv t(kTokenVar, token);
    toggle();
  }
  // Starts a copy for `tool` directly and waits for its token: every copy
  // started before it has then had as long to leave its own.
  std::string marks_after_probe(const std::string& tool) {
    with_token("probe", [&] { helpers::start_background_now(tool); });
    pump_until([&] { return marks().find("probe\n") != std::string::npos; });
    return marks();
  }
};

}  // namespace qvtest

#endif  // QV_TESTS_HELPERS_AUTOSTART_BOX_FIXTURE_H_
