#include "settings/settings.h"

#include "platform/platform.h"
#include "platform/utf8_path.h"
#include "settings/settings_internal.h"

namespace settings {

std::string _https_or(const std::string& value, const std::string& fallback) {
  std::string out = value.starts_with("https://") ? value : fallback;
  while (out.ends_with('/') && out.size() > 8) out.pop_back();
  return out;
}

// The values are leaked on purpose: never destroyed at exit, while a
// daemon thread may still read them.
const std::string& site_url() {
  static const std::string* url = new std::string(
      _https_or(platform::env(SITE_URL_ENV).value_or(""), SITE_URL));
  return *url;
}

const std::string& rates_url() {
  static const std::string* url = new std::string(
      _https_or(platform::env(RATES_URL_ENV).value_or(""), RATES_URL));
  return *url;
}

const std::filesystem::path& ca_file() {
  static const std::filesystem::path* file = [] {
    std::string text = platform::env(CA_FILE_ENV).value_or("");
    return new std::filesystem::path(platform::u8path(text));
  }();
  return *file;
}

}  // namespace settings
