// The addresses the program talks to: the maker's web site and the
// exchange-rate service. Code constants, which the environment may
// override with another https address (QORVANE_SITE_URL,
// QORVANE_RATES_URL) so tests can point the program at a local server;
// an override that is not https is ignored. QORVANE_CA_FILE names a PEM
// file of certificate authorities that requests then trust in place of
// the system's bundle, for a local test server's own authority.
//
// Each value is read once, on first use, and then fixed for the process.
// Any thread may call these; the values are never destroyed, so daemon
// threads may still read them while the process exits.
#ifndef QV_SETTINGS_SETTINGS_H_
#define QV_SETTINGS_SETTINGS_H_

#include <filesystem>
#include <string>

namespace settings {

// The https root of the maker's web site. A reserved name: it never
// resolves, so until the real site exists the program stays offline.
inline constexpr const char* SITE_URL = "https://qorvane.example";
// The https base of the exchange-rate service.
inline constexpr const char* RATES_URL = "https://open.er-api.com";

inline constexpr const char* SITE_URL_ENV = "QORVANE_SITE_URL";
inline constexpr const char* RATES_URL_ENV = "QORVANE_RATES_URL";
inline constexpr const char* CA_FILE_ENV = "QORVANE_CA_FILE";

// The site base URL, without a trailing slash.
const std::string& site_url();
// The rates service URL, without a trailing slash.
const std::string& rates_url();
// The extra certificate authorities, or an empty path for the system's.
const std::filesystem::path& ca_file();

}  // namespace settings

#endif  // QV_SETTINGS_SETTINGS_H_
