// The tool class contract. A tool class T has
//   static constexpr std::string_view name, category;   (display texts)
//   QV_TOOL_CLASS(T);   (its own name, the product identifier)
//   a constructor without arguments and void build(const tk::Widget&);
// and may offer
//   static void background();
//   static void headless(const std::vector<std::string>& args);
//   static bool early(const std::vector<std::string>& command_line);
#ifndef QV_STANDALONE_TOOL_H_
#define QV_STANDALONE_TOOL_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/widget.h"

// Gives a tool class its own name as text, for product_id.
#define QV_TOOL_CLASS(Name) static constexpr std::string_view class_name = #Name

namespace standalone {

template <class T>
concept ToolClass = requires(T t, const tk::Widget& parent) {
  { T::name } -> std::convertible_to<std::string_view>;
  { T::category } -> std::convertible_to<std::string_view>;
  { T::class_name } -> std::convertible_to<std::string_view>;
  t.build(parent);
};

template <class T>
concept HasBackground = requires {
  T::background();
};
template <class T>
concept HasHeadless = requires(const std::vector<std::string>& a) {
  T::headless(a);
};
template <class T>
concept HasEarly = requires(const std::vector<std::string>& a) {
  { T::early(a) } -> std::convertible_to<bool>;
};

// The product identifier: the class's own name, e.g. "StickyNotes".
template <ToolClass T>
std::string product_id() {
  return std::string(T::class_name);
}

// A live tool instance, whatever its class.
class ToolInstance {
 public:
  virtual ~ToolInstance() = default;
  virtual void build(const tk::Widget& parent) = 0;
  virtual void* get() = 0;
};

// What the tool window needs to know of a tool class.
struct ToolSpec {
  std::string name;
  std::string category;
  std::string pid;
  std::function<std::unique_ptr<ToolInstance>()> make;

  template <ToolClass T>
  static ToolSpec of() {
    struct Holder : ToolInstance {
      T tool;
      void build(const tk::Widget& parent) override { tool.build(parent); }
      void* get() override { return &tool; }
    };
    return ToolSpec{std::string(T::name), std::string(T::category),
                    product_id<T>(), [] { return std::make_unique<Holder>(); }};
  }
};

}  // namespace standalone

#endif  // QV_STANDALONE_TOOL_H_
