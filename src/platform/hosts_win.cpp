// Windows side of hosts.h: %WINDIR%\System32\drivers\etc\hosts with CR LF
// line ends, written through the wide API.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/capture.h"
#include "platform/hosts.h"
#include "platform/utf8_path.h"
#include "platform/win_handle.h"

namespace platform {
namespace {

using win::Handle;
using win::throw_last_error;
using win::write_all;

// `path` as UTF-8 text for a command line, refused when cmd.exe would
// read anything in it as more than a name: inside double quotes "%" and
// "!" still expand, a quote ends the quoting, control characters end the
// line.
std::string command_path(const std::filesystem::path& path) {
  std::string s = utf8(path);
  if (s.empty()) throw std::invalid_argument("empty path");
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '"' || c == '%' || c == '!') {
      throw std::invalid_argument("path cannot be quoted for cmd.exe");
    }
  }
  return s;
}

}  // namespace

std::filesystem::path hosts_path() {
  std::wstring windir = L"C:\\Windows";
  DWORD n = GetEnvironmentVariableW(L"WINDIR", nullptr, 0);
  if (n > 1) {
    std::wstring value(n, L'\0');
    DWORD got = GetEnvironmentVariableW(L"WINDIR", value.data(), n);
    if (got > 0 && got < n) windir.assign(value.data(), got);
  }
  return std::filesystem::path(windir) / L"System32" / L"drivers" / L"etc" /
         L"hosts";
}

std::string_view hosts_line_end() noexcept { return "\r\n"; }

void overwrite_file(const std::filesystem::path& path, std::string_view bytes) {
  // Opened for writing first, without truncation: a read-only or locked
  // file fails here, whole.
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw_last_error("cannot open", path);
  write_all(file.get(), bytes, path);
  LARGE_INTEGER size;
  size.QuadPart = static_cast<LONGLONG>(bytes.size());
  if (!SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(file.get())) {
    throw_last_error("cannot cut", path);
  }
  if (!FlushFileBuffers(file.get())) throw_last_error("cannot flush", path);
}

void create_new_file(const std::filesystem::path& path,
                     std::string_view bytes) {
  // CREATE_NEW fails on anything already there, a link included.
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    if (GetLastError() == ERROR_FILE_EXISTS) {
      throw std::system_error(std::make_error_code(std::errc::file_exists),
                              "cannot create temporary file");
    }
    throw_last_error("cannot create", path);
  }
  try {
    write_all(file.get(), bytes, path);
    if (!FlushFileBuffers(file.get())) throw_last_error("cannot flush", path);
  } catch (...) {
    // Ours alone (CREATE_NEW made it): a partial copy must not stay.
    file.reset();
    DeleteFileW(path.c_str());
    throw;
  }
}

ElevatedCommand hosts_copy_command(const std::filesystem::path& tmp,
                                   const std::filesystem::path& hosts) {
  std::string t = command_path(tmp);
  std::string h = command_path(hosts);
  return {"cmd.exe", "/c copy /y \"" + t + "\" \"" + h +
                         "\" >nul & ipconfig /flushdns >nul & del \"" + t +
                         "\""};
}

void flush_dns() noexcept {
  try {
    run_shell("ipconfig /flushdns >nul", 60);
  } catch (...) {
    // The hosts file has changed all the same.
  }
}

}  // namespace platform
