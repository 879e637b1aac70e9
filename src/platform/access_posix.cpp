#include <gio/gio.h>

#include "platform/access.h"

namespace platform {
namespace {

// One property of org.a11y.Status, false when it cannot be read.
bool status_flag(GDBusConnection* bus, const char* name, int timeout_ms) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
      "Get", g_variant_new("(ss)", "org.a11y.Status", name),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout_ms,
      nullptr, &error);
  if (!reply) {
    g_clear_error(&error);
    return false;
  }
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  bool on = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) &&
            g_variant_get_boolean(value);
  g_variant_unref(value);
  g_variant_unref(reply);
  return on;
}

}  // namespace

bool screen_reader_listening(int timeout_ms) noexcept {
  // A connection of its own rather than GIO's shared one: the answer is
  // about the session bus the environment names now, and nothing is left
  // open after it.
  GError* error = nullptr;
  gchar* address =
      g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!address) {
    g_clear_error(&error);
    return false;
  }
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(
          G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_free(address);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  bool on = status_flag(bus, "ScreenReaderEnabled", timeout_ms) ||
            status_flag(bus, "IsEnabled", timeout_ms);
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
  return on;
}

}  // namespace platform
