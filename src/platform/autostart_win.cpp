// Windows side of autostart.h: a REG_SZ value under the per-user Run key,
// and CreateProcessW without a console window.
#include <windows.h>

#include <system_error>

#include "platform/autostart.h"
#include "platform/capture.h"
#include "platform/spawn_win.h"
#include "platform/system.h"
#include "platform/win_text.h"

namespace platform {
namespace {

using win::throw_error;

// Closes a registry key on scope exit.
class Key {
 public:
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The Run key opened with the right to set values, created when missing.
void open_for_writing(Key& key) {
  LONG rc =
      RegCreateKeyExW(HKEY_CURRENT_USER, widen(RUN_KEY).c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, key.out(), nullptr);
  if (rc != ERROR_SUCCESS) throw_error(static_cast<DWORD>(rc), "Run key");
}

}  // namespace

std::string command_text(const std::filesystem::path& exe,
                         const std::vector<std::string>& args) {
  std::string text = "\"" + narrow(exe.wstring()) + "\"";
  for (const std::string& a : args) text += " " + a;
  return text;
}

bool autostart_exists(const std::string& name) noexcept {
  try {
    Key key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, widen(RUN_KEY).c_str(), 0,
                      KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS) {
      return false;
    }
    // Any type and any content: only that the value exists.
    return RegQueryValueExW(key.get(), widen(name).c_str(), nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
  } catch (...) {
    return false;
  }
}

void autostart_write(const std::string& name, const std::filesystem::path& exe,
                     const std::vector<std::string>& args) {
  Key key;
  open_for_writing(key);
  std::wstring data = widen(command_text(exe, args));
  LONG rc =
      RegSetValueExW(key.get(), widen(name).c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  if (rc != ERROR_SUCCESS) throw_error(static_cast<DWORD>(rc), name);
}

void autostart_remove(const std::string& name) {
  Key key;
  open_for_writing(key);
  // Above all there may be no such value: nothing to do then.
  RegDeleteValueW(key.get(), widen(name).c_str());
}

void start_hidden(const std::filesystem::path& exe,
                  const std::vector<std::string>& args) {
  std::wstring line = widen(command_text(exe, args));
  // Not waited for.
  win::create_process(nullptr, std::move(line), NO_WINDOW, nullptr,
                      "cannot start " + narrow(exe.wstring()));
}

}  // namespace platform
