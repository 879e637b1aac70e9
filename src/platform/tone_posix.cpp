#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/search_path.h"
#include "platform/spawn_posix.h"
#include "platform/tone.h"

namespace platform {
namespace {

constexpr int kRate = 44100;    // frames per second, mono
constexpr double kLevel = 0.4;  // of full scale: an alert, not a blast
constexpr int kRampMs = 5;      // fade in and out, so the edges do not click
constexpr int kGraceMs = 1000;  // start-up allowance before a player is killed

// Sound-server players first: where a server runs, it owns the device and a
// direct ALSA open may fail or bypass the user's volume. Each reads the WAV
// from the path given, which is its standard input (see play_tone).
struct Player {
  const char* program;
  std::vector<const char*> args;
};
const Player kPlayers[] = {
    {"pw-play", {"/dev/stdin"}},
    {"paplay", {"/dev/stdin"}},
    {"aplay", {"-q", "/dev/stdin"}},
};

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit little-endian PCM WAV file of the tone.
std::string tone_wav(int hz, int ms) {
  const auto frames =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(kRate) * ms / 1000);
  const std::uint32_t data_bytes = frames * 2;
  std::string wav;
  wav.reserve(44 + data_bytes);
  wav += "RIFF";
  put32(wav, 36 + data_bytes);
  wav += "WAVEfmt ";
  put32(wav, 16);         // size of the format block
  put16(wav, 1);          // PCM
  put16(wav, 1);          // channels
  put32(wav, kRate);      // frames per second
  put32(wav, kRate * 2);  // bytes per second
  put16(wav, 2);          // bytes per frame
  put16(wav, 16);         // bits per sample
  wav += "data";
  put32(wav, data_bytes);
  const double ramp = kRate * kRampMs / 1000.0;
  const double step = 2 * std::numbers::pi * hz / kRate;
  for (std::uint32_t i = 0; i < frames; ++i) {
    double edge = std::min(i, frames - 1 - i) / ramp;
    double v = kLevel * 32767 * std::min(1.0, edge) * std::sin(step * i);
    put16(wav, static_cast<std::uint16_t>(
                   static_cast<std::int16_t>(std::lround(v))));
  }
  return wav;
}

// Runs `program` with `args`, standard input from `in_fd`, output to
// `null_fd` (when open), and waits for it, at most `limit_ms`. True when it
// ended by itself with status 0.
bool run_player(const std::string& program,
                const std::vector<const char*>& args, int in_fd, int null_fd,
                int limit_ms) {
  if (lseek(in_fd, 0, SEEK_SET) != 0) return false;
  std::vector<std::string> argv{program};
  for (const char* a : args) argv.emplace_back(a);
  posix::SpawnOptions options;
  options.in = in_fd;
  options.out = null_fd;
  options.err = null_fd;
  pid_t child = -1;
  try {
    child = posix::spawn(program, argv, options);
  } catch (const std::system_error&) {
    return false;
  }

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A player stuck on a sound server must not hold the caller any longer.
  kill(child, SIGKILL);
  posix::reap(child);
  return false;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

bool play_tone(int hz, int ms) noexcept {
  if (hz < TONE_MIN_HZ || hz > TONE_MAX_HZ || ms <= 0) return false;
  const auto start = std::chrono::steady_clock::now();
  try {
    std::vector<std::string> found;
    std::vector<const Player*> players;
    for (const Player& p : kPlayers) {
      std::string path = find_in_path(p.program);
      if (path.empty()) continue;
      found.push_back(std::move(path));
      players.push_back(&p);
    }
    if (players.empty()) return false;

    // The sound goes through an unlinked temporary file as the player's
    // standard input: nothing is left behind, nothing is written into a pipe
    // whose reader may die (SIGPIPE), and every player can open it by path
    // (/dev/stdin) as it opens any WAV file.
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    if (!file) return false;
    const std::string wav = tone_wav(hz, ms);
    if (std::fwrite(wav.data(), 1, wav.size(), file.get()) != wav.size() ||
        std::fflush(file.get()) != 0) {
      return false;
    }
    const int in_fd = fileno(file.get());
    // Other threads may start programs too; they must not inherit these.
    fcntl(in_fd, F_SETFD, FD_CLOEXEC);
    FdCloser null_fd{open("/dev/null", O_WRONLY | O_CLOEXEC)};

    for (std::size_t i = 0; i < players.size(); ++i) {
      if (run_player(found[i], players[i]->args, in_fd, null_fd.fd,
                     ms + kGraceMs)) {
        // A player may end before the sound has (a device that does not
        // keep time); the caller is held for the tone's length all the same,
        // so tones played one after another stay apart.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
        return true;
      }
    }
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
