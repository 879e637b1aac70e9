// Tab order on right-to-left pages: order_for_reading() restacks a page's
// children as a reader of Arabic meets them.
#include "toolkit/reading_order.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/access_probe.h"
#include "support/tk_fixture.h"
#include "toolkit/widgets.h"

namespace {

using Names = std::vector<std::string>;

class ReadingOrderTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    move_to_private_display();
  }
  tk::Widget button(const tk::Widget& in, const std::string& text) {
    return tk::make(in, "ttk::button", {{"text", text}});
  }
};

TEST_F(ReadingOrderTest, RowsFromBothEndsGridsAndTheBottomInReadingOrder) {
  tk::Widget page = tk::make(root_, "ttk::frame");
  page.pack({{"fill", "both"}, {"expand", true}});
  // Made in this order; shown (right to left) أ ب ... د ج.
  tk::Widget row = tk::make(page, "ttk::frame");
  row.pack({{"fill", "x"}});
  button(row, "أ").pack({{"side", "right"}});
  button(row, "ب").pack({{"side", "right"}});
  button(row, "ج").pack({{"side", "left"}});
  button(row, "د").pack({{"side", "left"}});
  // Last at the bottom, first made: met after everything above it.
  tk::Widget foot = button(page, "ذيل");
  foot.pack({{"side", "bottom"}});
  // A grid whose first column is at the right, made column by column.
  tk::Widget grid = tk::make(page, "ttk::frame");
  grid.pack();
  button(grid, "٤").grid({{"row", 1}, {"column", 0}});
  button(grid, "٢").grid({{"row", 0}, {"column", 0}});
  button(grid, "٣").grid({{"row", 1}, {"column", 1}});
  button(grid, "١").grid({{"row", 0}, {"column", 1}});
  // Not shown now: keeps its place, and is not met.
  tk::Widget hidden = button(page, "مخفي");
  // A window of its own made inside the page stays where the screen has it.
  tk::Widget note = tk::make(page, "toplevel");
  button(note, "جوه").pack();
  settle();

  tk::order_for_reading(page);
  const Names expected = {"أ", "ب", "د", "ج", "١", "٢", "٣", "٤", "ذيل"};
  EXPECT_EQ(qvtest::tab_walk(root_, false), expected);
  Names back = qvtest::tab_walk(root_, true);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, expected);

  // Packed later between the row and the grid: ordered again, met there.
  hidden.pack({{"after", row}});
  tk::order_siblings_for_reading(hidden);
  EXPECT_EQ(qvtest::tab_walk(root_, false),
            (Names{"أ", "ب", "د", "ج", "مخفي", "١", "٢", "٣", "٤", "ذيل"}));
  EXPECT_TRUE(note.exists());
}

}  // namespace
