// clang-format off
// windows.h first: the shell headers build on it.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include "platform/spawn_win.h"

#include <system_error>
#include <vector>

namespace platform::win {
ComScope::ComScope()
    : hr_(CoInitializeEx(nullptr,
                         COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}

ComScope::~ComScope() {
  if (SUCCEEDED(hr_)) CoUninitialize();
}

namespace {

// One argument in the standard command-line quoting.
void append_quoted(std::wstring& line, const std::wstring& arg) {
  bool quote = arg.empty() || arg.find_first_of(L" \t") != std::wstring::npos;
  if (quote) line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
    } else if (c == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
      line += L'"';
      backslashes = 0;
    } else {
      line.append(backslashes, L'\\');
      line += c;
      backslashes = 0;
    }
  }
  line.append(backslashes, L'\\');
  if (quote) {
    line.append(backslashes, L'\\');
    line += L'"';
  }
}

}  // namespace

std::wstring command_line(const std::vector<std::wstring>& args) {
  std::wstring line;
  for (const std::wstring& a : args) {
    if (!line.empty()) line += L' ';
    append_quoted(line, a);
  }
  return line;
}

DWORD shell_execute(const wchar_t* verb, const std::wstring& file,
                    const std::wstring& params) {
  ComScope com;
  SetLastError(0);
  HINSTANCE result = ShellExecuteW(nullptr, verb, file.c_str(),
                                   params.empty() ? nullptr : params.c_str(),
                                   nullptr, SW_SHOWNORMAL);
  const INT_PTR code = reinterpret_cast<INT_PTR>(result);
  // Values up to 32 are error codes.
  if (code > 32) return 0;
  const DWORD last = GetLastError();
  return last != 0 ? last : static_cast<DWORD>(code == 0 ? 1 : code);
}

Process create_process(const wchar_t* application, std::wstring line,
                       DWORD flags, const HANDLE* std_handles,
                       const std::string& what) {
  STARTUPINFOEXW si = {};
  si.StartupInfo.cb = sizeof si.StartupInfo;
  std::vector<unsigned char> attr_buffer;
  LPPROC_THREAD_ATTRIBUTE_LIST attrs = nullptr;
  struct AttrCleanup {
    LPPROC_THREAD_ATTRIBUTE_LIST a = nullptr;
    ~AttrCleanup() {
      if (a != nullptr) DeleteProcThreadAttributeList(a);
    }
  } attr_cleanup;
  HANDLE inherited[3] = {};
  if (std_handles != nullptr) {
    // Only these three handles reach the child, whatever else is
    // inheritable at this moment.
    for (int i = 0; i < 3; ++i) inherited[i] = std_handles[i];
    SIZE_T attr_size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attr_size);
    attr_buffer.resize(attr_size);
    attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attr_buffer.data());
    if (!InitializeProcThreadAttributeList(attrs, 1, 0, &attr_size)) {
      throw_error(GetLastError(), "InitializeProcThreadAttributeList");
    }
    attr_cleanup.a = attrs;
    if (!UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                   inherited, sizeof inherited, nullptr,
                                   nullptr)) {
      throw_error(GetLastError(), "UpdateProcThreadAttribute");
    }
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = inherited[0];
    si.StartupInfo.hStdOutput = inherited[1];
    si.StartupInfo.hStdError = inherited[2];
    si.lpAttributeList = attrs;
    si.StartupInfo.cb = sizeof si;
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(application, line.data(), nullptr, nullptr,
                      std_handles != nullptr ? TRUE : FALSE, flags, nullptr,
                      nullptr, &si.StartupInfo, &pi)) {
    throw_error(GetLastError(), what);
  }
  Process p;
  p.process.reset(pi.hProcess);
  p.thread.reset(pi.hThread);
  return p;
}

}  // namespace platform::win
