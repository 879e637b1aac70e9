// The Linux tone players, replaced by scripts that keep what they were
// given (Windows plays its tones with Beep).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>

#include "support/test_env.h"
#include "platform/tone.h"

namespace {

namespace fs = std::filesystem;

class TonePlayers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stand-ins are shell scripts; a system without /bin/sh plays its
    // tones another way (Beep), which is not tested here.
    if (!fs::exists("/bin/sh")) GTEST_SKIP() << "no POSIX shell";
  }
  void player(const std::string& name, const std::string& body) {
    fs::path p = dir_.path() / name;
    qvtest::write_file(p, "#!/bin/sh\n" + body + "\n");
    fs::permissions(p, fs::perms::owner_all);
  }
  std::string out(const std::string& name) const {
    return qvtest::utf8(dir_.path() / name);
  }

  qvtest::TempDir dir_;
  // Only the stand-ins are found, whatever the machine has installed.
  qvtest::ScopedEnv path_{"PATH", qvtest::utf8(dir_.path())};
};

// Reads a little-endian number of `n` bytes at `at`.
std::uint32_t le(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) {
    v = (v << 8) |
        static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  }
  return v;
}

TEST_F(TonePlayers, TheFirstPlayerThatPlaysGetsAWaveOfTheTone) {
  // Keeps the file it is given beside itself, as <its name>.wav.
  const std::string keep = "/bin/cat \"$1\" > \"$0.wav\"";
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> players;
    bool played;
    std::string heard_by;  // the player whose copy is checked
  } cases[] = {
      {"a sound-server player", {{"pw-play", keep}}, true, "pw-play"},
      {"ALSA's player, quiet",
       {{"aplay", "[ \"$1\" = -q ] && /bin/cat \"$2\" > \"$0.wav\""}},
       true,
       "aplay"},
      {"one fails, the next plays",
       {{"pw-play", "exit 1"}, {"paplay", keep}},
       true,
       "paplay"},
      {"all fail", {{"paplay", "exit 3"}, {"aplay", "exit 1"}}, false, ""},
      {"none there", {}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"pw-play", "paplay", "aplay"}) {
      fs::remove(dir_.path() / name);
      fs::remove(dir_.path() / (std::string(name) + ".wav"));
    }
    for (const auto& [name, body] : c.players) player(name, body);
    EXPECT_EQ(platform::play_tone(880, 250), c.played);
    if (c.heard_by.empty()) continue;
    auto wav = qvtest::read_file(dir_.path() / (c.heard_by + ".wav"));
    ASSERT_TRUE(wav.has_value());
    const std::string& b = *wav;
    ASSERT_EQ(b.size(), 44u + 11025u * 2);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(b, 20, 2), 1u);      // PCM
    EXPECT_EQ(le(b, 22, 2), 1u);      // mono
    EXPECT_EQ(le(b, 24, 4), 44100u);  // frames per second
    EXPECT_EQ(le(b, 34, 2), 16u);     // bits
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(le(b, 40, 4), 11025u * 2);
    // 880 Hz for a quarter of a second: 220 periods, 440 sign changes.
    int changes = 0, peak = 0;
    int prev = 0;
    for (std::size_t i = 44; i < b.size(); i += 2) {
      int s = static_cast<std::int16_t>(le(b, i, 2));
      if ((s > 0 && prev < 0) || (s < 0 && prev > 0)) ++changes;
      if (s != 0) prev = s;
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_NEAR(changes, 440, 2);
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32767);
  }
}

TEST_F(TonePlayers, APlayerThatHangsIsStoppedAndTheNextTried) {
  player("pw-play", "exec /bin/sleep 30");
  player("aplay", "exit 0");
  EXPECT_TRUE(platform::play_tone(880, 50));
}

}  // namespace
