// A reply of the local HTTPS test server that waits until the test lets
// it go, for tests of what happens while a request is still open.
#ifndef QV_TESTS_SITE_CLIENT_HELD_REPLY_H_
#define QV_TESTS_SITE_CLIENT_HELD_REPLY_H_

#include <condition_variable>
#include <mutex>
#include <string>

#include "support/test_server.h"

namespace qvtest {

// handler(body) answers `body` as JSON once open() was called; the
// destructor opens it, so no server thread stays blocked after a test.
class HeldReply {
 public:
  HeldReply() = default;
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;
  ~HeldReply() { open(); }

  Handler handler(std::string body) {
    return [this, body](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [this] { return open_; });
      res.set_content(body, "application/json");
      answered_ = true;
    };
  }
  void open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }
  // True once a held request has been answered.
  bool answered() {
    std::lock_guard<std::mutex> lock(m_);
    return answered_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
  bool answered_ = false;
};

}  // namespace qvtest

#endif  // QV_TESTS_SITE_CLIENT_HELD_REPLY_H_
