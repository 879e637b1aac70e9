// POSIX side of file_manager.h: the file manager over D-Bus and the
// desktop trash, both through GIO.
#include <gio/gio.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fd_posix.h"
#include "platform/file_manager.h"
#include "platform/opener.h"

namespace platform {

using posix::throw_errno;

std::string normal_path(const std::string& path) {
  std::string s = std::filesystem::path(path).lexically_normal().string();
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  return s.empty() ? "." : s;
}

void show_in_folder(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) {
    throw_errno(EINVAL, "cannot show \"" + path + "\"");
  }
  const std::string full =
      normal_path(std::filesystem::absolute(path).string());
  bool shown = false;
  GError* error = nullptr;
  if (GDBusConnection* bus =
          g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
    if (gchar* uri = g_filename_to_uri(full.c_str(), nullptr, &error)) {
      GVariantBuilder items;
      g_variant_builder_init(&items, G_VARIANT_TYPE_STRING_ARRAY);
      g_variant_builder_add(&items, "s", uri);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
          "org.freedesktop.FileManager1", "ShowItems",
          g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
          5000, nullptr, &error);
      if (reply != nullptr) {
        shown = true;
        g_variant_unref(reply);
      }
      g_free(uri);
    }
    g_object_unref(bus);
  }
  g_clear_error(&error);
  if (shown) return;
  // No file manager answers on the bus: the containing folder, unselected.
  std::string folder = std::filesystem::path(full).parent_path().string();
  if (folder.empty()) folder = "/";
  shell_open(folder);
}

namespace {

// GIO's messages name the file; the reason alone is kept.
std::string without_path(std::string_view message, const std::string& path) {
  std::string out(message);
  for (std::size_t at = out.find(path);
       !path.empty() && at != std::string::npos; at = out.find(path, at)) {
    out.replace(at, path.size(), "<item>");
  }
  return out;
}

}  // namespace

bool recycle(const std::filesystem::path& path, std::string* why) noexcept {
  GFile* file = nullptr;
  GError* error = nullptr;
  bool moved = false;
  try {
    file = g_file_new_for_path(path.c_str());
    moved = g_file_trash(file, nullptr, &error) != FALSE;
    if (!moved && why != nullptr) {
      *why = error != nullptr ? without_path(error->message, path.string())
                              : "the trash refused it";
    }
  } catch (...) {
    // Out of memory while keeping the reason: the answer stands.
  }
  g_clear_error(&error);
  if (file != nullptr) g_object_unref(file);
  return moved;
}

}  // namespace platform
