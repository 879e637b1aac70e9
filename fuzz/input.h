// Fuzz input turned into text that leans on what breaks bidi code: each
// byte picks a kind of character (explicit controls, brackets, marks and
// joiners, surrogate halves and code points past U+10FFFF, NUL, tabs,
// Arabic, Hebrew and Latin letters, digits, emoji, long runs), the bytes
// after it which one. Byte 0x0D followed by three bytes is that code point
// as it is (big-endian), so a regression file can spell any text.
#ifndef QV_FUZZ_INPUT_H_
#define QV_FUZZ_INPUT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qv_fuzz {

inline constexpr std::size_t kMaxText = 30000;

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ == end_; }
  uint8_t byte() { return p_ == end_ ? 0 : *p_++; }
  int number(int max) {  // 0..max
    int v = byte();
    v = v << 8 | byte();
    return max <= 0 ? 0 : v % (max + 1);
  }

  // Text until the input ends or `max_chars` code points are made.
  std::u32string text(std::size_t max_chars = kMaxText) {
    std::u32string out;
    while (!empty() && out.size() < max_chars) add_one(out, max_chars);
    return out;
  }

 private:
  static char32_t from(const char32_t* set, std::size_t n, uint8_t b) {
    return set[b % n];
  }
  void add_one(std::u32string& out, std::size_t max_chars) {
    static constexpr char32_t kControls[] = {
        0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067,
        0x2068, 0x2069, 0x200E, 0x200F, 0x061C, 0x2029, 0x001C};
    static constexpr char32_t kBrackets[] = {U'(',   U')',   U'[',   U']',
                                             U'{',   U'}',   0x2329, 0x232A,
                                             0x3008, 0x3009, U'<',   U'>'};
    static constexpr char32_t kMarks[] = {0x064B,  0x0651,  0x0670, 0x0301,
                                          0x200D,  0x200C,  0xFE0F, 0x20E3,
                                          0x1F3FD, 0xE0067, 0x0610, 0xFE00};
    static constexpr char32_t kArabic[] = {0x0627, 0x0628, 0x0644, 0x0645,
                                           0x0639, 0x064A, 0x0629, 0x0647,
                                           0x05D0, 0x05D1, 0xFEFB, 0x0640};
    static constexpr char32_t kNeutral[] = {U' ', U'\t',  U'.', U',',
                                            U':', U'-',   U'+', U'%',
                                            U'/', 0x00A0, U'$', 0x060C};
    static constexpr char32_t kEmoji[] = {0x1F468, 0x1F469, 0x1F467, 0x1F44D,
                                          0x2764,  0x1F1F8, 0x1F1E6, 0x1F600,
                                          U'1',    U'#'};
    const uint8_t kind = byte();
    const uint8_t b = byte();
    switch (kind % 16) {
      case 0:
      case 1:
      case 2:
        out.push_back(from(kControls, std::size(kControls), b));
        break;
      case 3:
        out.push_back(from(kBrackets, std::size(kBrackets), b));
        break;
      case 4:
        out.push_back(from(kMarks, std::size(kMarks), b));
        break;
      case 5:  // a lone surrogate half, as a decoder never gives one
        out.push_back(0xD800 + static_cast<char32_t>(b) * 8);
        break;
      case 6:
        out.push_back(b % 3 == 0 ? U'\0' : b % 3 == 1 ? U'\t' : U' ');
        break;
      case 7:
      case 8:
        out.push_back(from(kArabic, std::size(kArabic), b));
        break;
      case 9:
        out.push_back(U'a' + b % 26);
        break;
      case 10:
        out.push_back(b % 2 ? U'0' + b % 10 : 0x0660 + b % 10);
        break;
      case 11:
        out.push_back(from(kEmoji, std::size(kEmoji), b));
        break;
      case 12: {  // a long run of what came last
        if (out.empty()) break;
        const std::size_t tail = 1 + byte() % 12;
        const std::size_t from_at = out.size() > tail ? out.size() - tail : 0;
        const std::u32string unit = out.substr(from_at);
        for (int i = 0; i < 1 + b * 4 && out.size() < max_chars; ++i) {
          out += unit;
        }
        if (out.size() > max_chars) out.resize(max_chars);
        break;
      }
      case 13: {  // any value at all, past U+10FFFF too
        const char32_t hi = byte();
        out.push_back(static_cast<char32_t>(b) << 16 | hi << 8 | byte());
        break;
      }
      case 14:
        out.push_back(from(kNeutral, std::size(kNeutral), b));
        break;
      default: {  // one control, many times over
        const char32_t c = from(kControls, 9, b);
        out.append(std::min<std::size_t>(1 + byte(), max_chars - out.size()),
                   c);
        break;
      }
    }
  }

  const uint8_t* p_;
  const uint8_t* end_;
};

}  // namespace qv_fuzz

#endif  // QV_FUZZ_INPUT_H_
