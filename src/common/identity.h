// Identity constants of the frame, shared by every program of the suite.
#ifndef QV_COMMON_IDENTITY_H_
#define QV_COMMON_IDENTITY_H_

namespace common {

inline constexpr const char* BRAND = "قورفان";
inline constexpr const char* BRAND_EN = "Qorvane";
inline constexpr const char* VERSION = "1.1";
inline constexpr const char* COPYRIGHT_YEAR = "2026";

}  // namespace common

#endif  // QV_COMMON_IDENTITY_H_
