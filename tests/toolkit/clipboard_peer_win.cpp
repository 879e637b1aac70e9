// A second program for the Windows clipboard tests: sets or reads the
// clipboard through Win32's Unicode text format, as other Windows programs
// do.
//   qv_clipboard_peer set FILE   puts FILE's UTF-8 text on the clipboard
//   qv_clipboard_peer get FILE   writes the clipboard's text to FILE in
//                                UTF-8
// Prints "owned", "got N" or "none" and ends.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The clipboard may be open in the other program for a moment.
bool open_clipboard() {
  for (int i = 0; i < 200; ++i) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(10);
  }
  return false;
}

int set(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (static_cast<SIZE_T>(n) + 1) * 2);
  if (mem == nullptr) return 1;
  auto* w = static_cast<wchar_t*>(GlobalLock(mem));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), w,
                      n);
  w[n] = L'\0';
  GlobalUnlock(mem);
  if (!open_clipboard()) return 1;
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
  CloseClipboard();
  std::puts(ok ? "owned" : "none");
  return ok ? 0 : 1;
}

int get(const char* path) {
  if (!open_clipboard()) return 1;
  HANDLE mem = GetClipboardData(CF_UNICODETEXT);
  if (mem == nullptr) {
    CloseClipboard();
    std::puts("none");
    return 0;
  }
  const auto* w = static_cast<const wchar_t*>(GlobalLock(mem));
  const int len = static_cast<int>(wcslen(w));
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, w, len, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, len, text.data(), n, nullptr, nullptr);
  GlobalUnlock(mem);
  CloseClipboard();
  std::ofstream(path, std::ios::binary) << text;
  std::printf("got %d\n", n);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string verb = argv[1];
  if (verb == "set") return set(argv[2]);
  if (verb == "get") return get(argv[2]);
  return 2;
}
