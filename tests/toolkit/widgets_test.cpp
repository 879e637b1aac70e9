// Sub-commands of the widget classes the tools use, and photo images.
#include "toolkit/widgets.h"

#include <gtest/gtest.h>

#include "common/startup.h"
#include "support/tk_fixture.h"
#include "toolkit/image.h"

namespace {

using WidgetsTest = qvtest::TkTest;

TEST_F(WidgetsTest, ComboboxAndTreeview) {
  auto combo =
      tk::make<tk::Combobox>(root_, "ttk::combobox", {{"state", "readonly"}});
  combo.set_values({"متر — m", "قدم {ft}", "[x]"});
  EXPECT_EQ(combo.values(),
            (std::vector<std::string>{"متر — m", "قدم {ft}", "[x]"}));
  combo.current(1);
  EXPECT_EQ(combo.get(), "قدم {ft}");
  EXPECT_EQ(combo.current(), 1);

  auto tree = tk::make<tk::Treeview>(
      root_, "ttk::treeview",
      {{"columns", tk::Value(std::vector<tk::Value>{"a", "b"})}});
  std::string id = tree.insert(
      "", "end", {{"values", tk::Value(std::vector<tk::Value>{"1 2", "$x"})}});
  tree.insert("", "end");
  EXPECT_EQ(tree.get_children().size(), 2u);
  EXPECT_EQ(tree.set(id, "b"), "$x");
  tree.selection_set({id});
  EXPECT_EQ(tree.selection(), (std::vector<std::string>{id}));
  tree.delete_items({id});
  EXPECT_EQ(tree.get_children().size(), 1u);
}

TEST_F(WidgetsTest, CanvasMenuAndGrid) {
  auto canvas = tk::make<tk::Canvas>(root_, "canvas");
  int item = canvas.create_item("text", {10, 20}, {{"text", "[exit 3]"}});
  EXPECT_EQ(canvas.itemcget(std::to_string(item), "text"), "[exit 3]");
  canvas.move(std::to_string(item), 5, 5);
  EXPECT_EQ(canvas.coords(std::to_string(item)),
            (std::vector<std::string>{"15.0", "25.0"}));

  auto menu = tk::make<tk::Menu>(root_, "menu", {{"tearoff", 0}});
  EXPECT_EQ(menu.last_index(), -1);
  int picked = 0;
  menu.add("command",
           {{"label", "لصق"}, {"command", tk::Command([&] { ++picked; })}});
  menu.add("separator");
  EXPECT_EQ(menu.last_index(), 1);
  menu.invoke("0");
  EXPECT_EQ(picked, 1);

  auto frame = tk::make(root_, "frame");
  frame.grid_columnconfigure(0, {{"weight", 1}});
  EXPECT_EQ(tk::call({"grid", "columnconfigure", frame, 0, "-weight"}), "1");
}

TEST_F(WidgetsTest, PhotoImagesFromPngLiveWithTheirHandle) {
  auto file = common::resource({"brand", "logo_51.png"});
  std::string name;
  {
    auto img = tk::PhotoImage::from_file(file);
    name = img.name();
    EXPECT_EQ(img.height(), 51);
    auto label = tk::make(root_, "label", {{"image", img}});
    EXPECT_EQ(label.cget("image"), name);
  }
  // The last handle is gone: so is the image.
  EXPECT_EQ(tk::call({"lsearch", "-exact",
                      tk::Value(tk::call_list({"image", "names"})), name}),
            "-1");
  EXPECT_THROW(tk::PhotoImage::from_file(file.parent_path() / "missing.png"),
               tk::TclError);
}

}  // namespace
