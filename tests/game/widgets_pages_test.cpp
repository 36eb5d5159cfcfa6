// The text box's page arrows and the one-entry selector: the arrows page on
// a press within 8 pixels of their frame or 16 of their centre; the
// selector steps at its ends and fires in its middle only in the district
// and level choices.
#include <gtest/gtest.h>

#include <string>

#include "PaintFixture.h"
#include "TextFixtures.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace {

using namespace painttest;
using defaultpkg::CItem;
using defaultpkg::TextBox;
namespace vf = defaultpkg;

std::vector<testsupport::DbTableSpec> tablesWithATextBoxView() {
  std::vector<testsupport::DbTableSpec> tables = testsupport::emptyFlowTables();
  tables[vf::DB_VIEWS].rows[vf::VIEW_ABOUT][vf::VIEW_COMPONENT_COLUMN] =
      vf::packViewComponent(vf::COMPONENT_TEXT_BOX, 0, 0);
  return tables;
}

class Pages : public PaintTest {
 protected:
  Reference<TextBox> box;
  void SetUp() override {
    PaintTest::SetUp();
    testsupport::writeFile(game.host.files.bundleDir(), "db", testsupport::encodeDatabase(tablesWithATextBoxView()));
    AppQELplim::_dbTables.release();
    AppQELplim::_loadDatabaseTables();
    texttest::FontFile f;
    f.fonts.resize(13);
    for (auto& e : f.fonts) e.record = texttest::fixed(10, 8, 10, 10);
    ASSERT_EQ(texttest::parse(f.bytes()), nullptr);
    box = new TextBox(TextBox::TYPE_PIXEL);
    box->_init(CItem::TEXT_BOX_CONTENT, 2, 0, vf::CMD_MORE);
    AppQELplim::_textBoxes[0] = box;
    std::u16string lines;
    for (int k = 0; k < 100; ++k) lines += u"L|";
    box->_setText(texttest::str(lines.c_str()));
    AppQELplim::_currentView = vf::VIEW_ABOUT;
  }
  void TearDown() override {
    AppQELplim::_currentView = 0;
    PaintTest::TearDown();
  }
};

TEST_F(Pages, ThePageArrowsAnswerEightPixelsOutsideTheirFrame) {
  ASSERT_TRUE(AppQELplim::getTextBoxComponent());
  ASSERT_TRUE(box->canScrollDown());
  ASSERT_FALSE(box->canScrollUp());
  // The large down arrow's frame sits 6 pixels below its element.
  const int cx = CItem::TEXT_DOWN_X + CItem::TEXT_DOWN_WIDTH / 2;
  const int bottom = CItem::TEXT_DOWN_Y + 6 + CItem::TEXT_DOWN_HEIGHT;
  struct Case {
    const char* name;
    int x, y, state;
    bool pages;
  } cases[] = {
      {"9 below, far from the centre", cx, bottom + 9, AppQELplim::POINTER_PRESSED, false},
      {"9 left, far from the centre", CItem::TEXT_DOWN_X - 9, bottom, AppQELplim::POINTER_PRESSED, false},
      {"held on it", cx, bottom, AppQELplim::POINTER_HELD, false},
      {"8 below", cx, bottom + 8, AppQELplim::POINTER_PRESSED, true},
  };
  for (const Case& c : cases) {
    pointer(c.state, c.x, c.y);
    AppQELplim::paintTextBox(false, true, false);
    EXPECT_EQ(box->canScrollUp(), c.pages) << c.name;
  }
  // Now the up arrow shows: 8 to the left of its frame pages back.
  pointer(AppQELplim::POINTER_PRESSED, CItem::TEXT_UP_X - 8, CItem::TEXT_UP_Y + 5);
  AppQELplim::paintTextBox(false, true, false);
  EXPECT_FALSE(box->canScrollUp());
}

class Selector : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    AppQELplim::_menuItemCount = 1;
    AppQELplim::_menuItems[0] = vf::CMD_SELECT;
    // The touches of these frames began in the selector's own view.
    AppQELplim::_viewEntryTick = 0;
    AppQELplim::_lastPointerPressTick = 0;
  }
  void TearDown() override {
    AppQELplim::_lastPointerPressTick = -2;
    AppQELplim::_currentView = 0;
    PaintTest::TearDown();
  }
  static int frame(int view, int state, int x) {
    AppQELplim::_currentView = view;
    for (int s = 0; s < AppQELplim::COMMAND_SLOT_COUNT; ++s) AppQELplim::_currentCommands[s] = vf::NO_COMMAND;
    AppQELplim::_currentCommands[vf::COMMAND_SLOT_PRIMARY] = vf::CMD_SELECT;
    pointer(state, x, CItem::PROGRESS_LABEL_Y + CItem::PROGRESS_LABEL_HEIGHT / 2);
    AppQELplim::_lastTrigger = vf::NO_TRIGGER;
    AppQELplim::paintListBox(true);
    return AppQELplim::_lastTrigger;
  }
};

TEST_F(Selector, TheEndsStepAndTheMiddleFiresOnlyWhenChoosingAPlace) {
  AppQELplim::currentDistrict = 1;
  frame(vf::VIEW_SELECT_DISTRICT, AppQELplim::POINTER_PRESSED, CItem::MENU_LEFT_SELECTOR_WIDTH + 7);
  EXPECT_EQ(AppQELplim::currentDistrict, 0);
  frame(vf::VIEW_SELECT_DISTRICT, AppQELplim::POINTER_PRESSED, CItem::MENU_RIGHT_SELECTOR_X - 7);
  EXPECT_EQ(AppQELplim::currentDistrict, 1);
  // The middle: nothing on the press, the primary command on the release.
  const int middle = CItem::PROGRESS_LABEL_WIDTH / 2;
  EXPECT_EQ(frame(vf::VIEW_SELECT_DISTRICT, AppQELplim::POINTER_PRESSED, middle), vf::NO_TRIGGER);
  EXPECT_EQ(AppQELplim::currentDistrict, 1);
  EXPECT_EQ(frame(vf::VIEW_SELECT_DISTRICT, AppQELplim::POINTER_RELEASED, middle), vf::CMD_SELECT);
  EXPECT_EQ(frame(vf::VIEW_SELECT_LEVEL, AppQELplim::POINTER_RELEASED, middle), vf::CMD_SELECT);
  // The same tap on another one-entry selector fires nothing.
  EXPECT_EQ(frame(vf::VIEW_TROPHIES, AppQELplim::POINTER_RELEASED, middle), vf::NO_TRIGGER);
  // A release at an end does not fire.
  EXPECT_EQ(frame(vf::VIEW_SELECT_DISTRICT, AppQELplim::POINTER_RELEASED, CItem::MENU_LEFT_SELECTOR_WIDTH + 7),
            vf::NO_TRIGGER);
}

}  // namespace
