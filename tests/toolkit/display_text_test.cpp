// Right-to-left display where Tk does not shape: texts the user does not
// edit are shaped and reordered; reading them back gives the logical text.
#include "toolkit/display_text.h"

#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "toolkit/bidi/display.h"
#include "toolkit/dialogs.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace {

// The code points of UTF-8 text, for readable expectations.
std::u32string cps(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// With the wrap policy a right-to-left interface sets: its wrapping labels
// are broken into lines by the layer.
class DisplayTextTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    tk::set_display_transform(true);
    tk::set_wrap_policy([](const std::string&, const std::string& text) {
      return tk::has_rtl(text);
    });
    qvtest::TkTest::SetUp();
  }
  void TearDown() override {
    qvtest::TkTest::TearDown();
    tk::set_wrap_policy(nullptr);
  }
};

TEST(DisplayTransform, ShapesAndOrdersRightToLeftTextOnly) {
  tk::set_display_transform(true);
  // "بيت": beh initial, yeh medial, teh final, shown right to left.
  EXPECT_EQ(cps(tk::to_visual("بيت")),
            (std::u32string{0xFE96, 0xFEF4, 0xFE91}));
  // Lam-alef becomes one ligature, with no filler left behind.
  EXPECT_EQ(cps(tk::to_visual("لا")), (std::u32string{0xFEFB}));
  // Inside a right-to-left line each Latin word and number keeps its own
  // order; the runs read from the right.
  std::u32string mixed = cps(tk::to_visual("سعر 48.5 EGP"));
  std::u32string tail(mixed.begin(), mixed.begin() + 8);
  EXPECT_EQ(tail, cps("EGP 48.5"));
  // A line that starts with Latin stays a left-to-right line.
  std::string rates = "1 USD = 48.5000 EGP  —  أسعار";
  std::u32string v = cps(tk::to_visual(rates));
  EXPECT_EQ(std::u32string(v.begin(), v.begin() + 24),
            cps("1 USD = 48.5000 EGP  —  "));
  // Emoji survive; lines stay in order.
  std::u32string pin = cps(tk::to_visual("📌 فوق"));
  EXPECT_NE(pin.find(0x1F4CC), std::u32string::npos);
  std::string two = tk::to_visual("أول\nتاني");
  EXPECT_EQ(two.substr(two.find('\n') + 1), tk::to_visual("تاني"));
  for (const char* same : {"v1.1", "hello [x] {y}", "", "123"}) {
    EXPECT_EQ(tk::to_visual(same), same);
  }
}

TEST(DisplayTransform, OffWhereTkShapes) {
  tk::set_display_transform(false);
  EXPECT_EQ(tk::to_visual("ملاحظة"), "ملاحظة");
  tk::set_display_transform(true);
}

// What the system draws itself keeps its letters; a line that reads right
// to left is embedded so, whatever paragraph the system reads it in.
TEST(EmbeddedText, EmbedsRightToLeftLinesOnly) {
  const std::string rle = "\u202B", pdf = "\u202C";
  const struct {
    std::string logical, embedded;
  } cases[] = {
      {"حذف الملاحظة؟", rle + "حذف الملاحظة؟" + pdf},
      {"📌 فوق: 3", rle + "📌 فوق: 3" + pdf},  // first strong letter decides
      {"1 USD = 48.5 EGP — أسعار", "1 USD = 48.5 EGP — أسعار"},
      {"تعذر الحفظ\nC:\\Users\\a\\notes.json\nحاول مرة أخرى",
       rle + "تعذر الحفظ" + pdf + "\nC:\\Users\\a\\notes.json\n" + rle +
           "حاول مرة أخرى" + pdf},
      {"Saved.", "Saved."},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tk::to_embedded(c.logical), c.embedded) << c.logical;
  }
}

TEST_F(DisplayTextTest, ReadBackGivesTheLogicalText) {
  const std::string t = "ملاحظات — 📌 فوق";
  auto label = tk::make(root_, "label", {{"text", t}});
  auto themed = tk::make(root_, "ttk::button", {{"text", t}});
  for (const tk::Widget& w : {label, themed}) {
    EXPECT_EQ(w.cget("text"), t);
    EXPECT_EQ(w.call({"cget", "-text"}), tk::to_visual(t));  // what Tk draws
  }
  auto lb = tk::make<tk::Listbox>(root_, "listbox");
  lb.append(t);
  EXPECT_EQ(lb.get(0), t);
  EXPECT_EQ(lb.call({"get", 0}), tk::to_visual(t));

  auto combo =
      tk::make<tk::Combobox>(root_, "ttk::combobox", {{"state", "readonly"}});
  combo.set_values({"متر — m", "قدم — ft"});
  combo.current(1);
  EXPECT_EQ(combo.get(), "قدم — ft");
  EXPECT_EQ(combo.values(), (std::vector<std::string>{"متر — m", "قدم — ft"}));
  // Editable fields show the same display form through the editing
  // layer and read back logical, even text Tk put in itself.
  auto editable = tk::make<tk::Combobox>(root_, "ttk::combobox");
  editable.set("ملاحظة");
  EXPECT_EQ(editable.get(), "ملاحظة");
  EXPECT_EQ(editable.call({"get"}), tk::to_visual("ملاحظة"));
  auto entry = tk::make(root_, "ttk::entry");
  entry.call({"insert", 0, "ملاحظة"});
  tk::update();
  EXPECT_EQ(tk::edit::field_of(entry)->text(), "ملاحظة");
  EXPECT_EQ(entry.call({"get"}), tk::to_visual("ملاحظة"));

  auto menu = tk::make<tk::Menu>(root_, "menu", {{"tearoff", 0}});
  menu.add("command", {{"label", "لصق"}});
  EXPECT_EQ(menu.entrycget("0", "label"), "لصق");
  auto canvas = tk::make<tk::Canvas>(root_, "canvas");
  int id = canvas.create_item("text", {5, 5}, {{"text", t}});
  EXPECT_EQ(canvas.itemcget(std::to_string(id), "text"), t);
  // Window titles are drawn by the window manager, which shapes them.
  root_.wm({"title", t});
  EXPECT_EQ(tk::call({"wm", "title", "."}), t);
}

TEST_F(DisplayTextTest, WrappedLabelsKeepReadingOrder) {
  const std::string logical =
      "ملاحظات صغيرة تفضل فوق الشاشة وإنت شغال، وبتتحفظ لوحدها. "
      "اكتب اللي عايزه وهي تفضل قدامك طول الوقت.";
  auto label =
      tk::make(root_, "ttk::label",
               {{"text", logical}, {"wraplength", 180}, {"justify", "right"}});
  std::vector<std::string> lines;
  std::string shown = label.call({"cget", "-text"});
  for (std::size_t start = 0;;) {
    std::size_t end = shown.find('\n', start);
    lines.push_back(shown.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_GT(lines.size(), 2u);
  // Each shown line is the visual form of the next words of the logical
  // text, first line first.
  std::vector<std::string> words;
  for (std::size_t start = 0;;) {
    std::size_t space = logical.find(' ', start);
    words.push_back(logical.substr(start, space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  std::string rebuilt;
  std::size_t next = 0;
  for (const std::string& line : lines) {
    // The fewest next words whose visual form is the line.
    std::string candidate;
    while (next < words.size() && tk::to_visual(candidate) != line) {
      candidate += (candidate.empty() ? "" : " ") + words[next++];
    }
    EXPECT_EQ(tk::to_visual(candidate), line);
    const std::string& words_of_line = candidate;
    rebuilt += (rebuilt.empty() ? "" : " ") + words_of_line;
    double width =
        std::stod(tk::call({"font", "measure", "TkDefaultFont", line}));
    EXPECT_LE(width, 180 + 1) << words_of_line;
  }
  EXPECT_EQ(rebuilt, logical);
  EXPECT_EQ(label.cget("text"), logical);
}

TEST_F(DisplayTextTest, WithoutAWrapPolicyTkWrapsTheText) {
  tk::set_wrap_policy(nullptr);
  const std::string logical = "ملاحظات صغيرة تفضل فوق الشاشة وإنت شغال";
  auto label =
      tk::make(root_, "label", {{"text", logical}, {"wraplength", 80}});
  EXPECT_EQ(label.call({"cget", "-text"}), tk::to_visual(logical));
  EXPECT_EQ(label.cget("text"), logical);
}

// Each window keeps the logical texts behind what it shows, so read-back
// stays exact however many texts the program has shown meanwhile.
TEST_F(DisplayTextTest, ReadBackStaysExactAfterManyTexts) {
  auto label = tk::make(root_, "ttk::label", {{"text", "أول نص"}});
  auto lb = tk::make<tk::Listbox>(root_, "listbox");
  lb.insert("end", {"صف أول", "صف تاني", "صف تالت", "صف رابع"});
  auto combo =
      tk::make<tk::Combobox>(root_, "ttk::combobox", {{"state", "readonly"}});
  combo.set_values({"متر", "قدم"});
  combo.set("قدم");
  auto menu = tk::make<tk::Menu>(root_, "menu", {{"tearoff", 0}});
  menu.add("command", {{"label", "لصق"}});
  auto canvas = tk::make<tk::Canvas>(root_, "canvas");
  int item = canvas.create_item("text", {5, 5}, {{"text", "عنوان"}});
  auto box = tk::make<tk::Text>(root_, "text");
  box.insert_shown("1.0", "نتيجة الفحص");

  // More distinct texts than any fixed table would hold.
  auto status = tk::make(root_, "label");
  for (int i = 0; i <= 20500; ++i) {
    status.configure({{"text", "حالة رقم " + std::to_string(i)}});
  }
  EXPECT_EQ(status.cget("text"), "حالة رقم 20500");

  EXPECT_EQ(label.cget("text"), "أول نص");
  EXPECT_EQ(lb.get(0), "صف أول");
  EXPECT_EQ(lb.get(3), "صف رابع");
  EXPECT_EQ(combo.get(), "قدم");
  EXPECT_EQ(combo.values(), (std::vector<std::string>{"متر", "قدم"}));
  EXPECT_EQ(menu.entrycget("0", "label"), "لصق");
  EXPECT_EQ(canvas.itemcget(std::to_string(item), "text"), "عنوان");
  EXPECT_EQ(box.get("1.0", "end-1c"), "نتيجة الفحص");
  EXPECT_EQ(box.get("1.0", "end"), "نتيجة الفحص\n");

  // Rows keep their texts through inserts and deletes in the middle.
  lb.delete_range("1", "2");
  lb.insert("1", {"صف جديد"});
  std::vector<std::string> rows;
  for (int i = 0; i < lb.size(); ++i) rows.push_back(lb.get(i));
  EXPECT_EQ(rows, (std::vector<std::string>{"صف أول", "صف جديد", "صف رابع"}));
  lb.delete_range("end", "end");
  EXPECT_EQ(lb.get(1), "صف جديد");
  // A row changed behind the layer's back reads as Tk shows it.
  lb.call({"delete", 0});
  lb.call({"insert", 0, "plain"});
  EXPECT_EQ(lb.get(0), "plain");
  combo.current(0);
  EXPECT_EQ(combo.get(), "متر");
}

}  // namespace
