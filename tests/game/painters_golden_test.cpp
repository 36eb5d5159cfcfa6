// One golden frame per kind of screen the view painters compose, over an
// art bundle in which every outfit frame is a flat colour of its own, so a
// misplaced, missing or extra picture changes the frame. A frame that
// differs is written as PNG (into $PLIM_GOLDEN_FAILURES, default
// /tmp/plim-golden-failures) with its checksum; a checksum below is changed
// only on purpose, after looking at the new picture.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "host/Checksum.h"
#include "host/PngWriter.h"
#include "java/lang/String.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "game/PaintFixture.h"
#include "game/TextFixtures.h"
#include "support/GameHarness.h"
#include "support/OutfitFixture.h"

namespace {

using defaultpkg::AppQELplim;
using java::lang::String;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
namespace vf = defaultpkg;

// Each outfit a flat colour, its frames 0x10 apart.
const char* kArt = R"(
outfit 0 title
  groups menu
  anchor top-left
  size 160 159
  cells 1
  draw swatch color=0x204060
outfit 104 pointer
  groups menu
  size 16 8
  cells 1
  draw swatch color=0x600000
outfit 105 dial
  groups menu
  size 120 80
  cells 1
  draw swatch color=0x806000
outfit 147 dot
  groups menu
  size 12 12
  cells 1
  draw swatch color=0x00A000
outfit 148 calibration
  groups menu
  size 200 150
  cells 1
  draw swatch color=0x0000C0
outfit 149 arrows
  groups menu
  size 24 24
  cells 4
  draw swatch color=0xC00000
)";

// The text screens and the speech carry text box 1, so that their text
// shows.
std::vector<testsupport::DbTableSpec> textBoxTables() {
  std::vector<testsupport::DbTableSpec> tables = testsupport::emptyFlowTables();
  // These three views are the ones whose cases fill or show text box 1. The view code is the row
  // index in the views table, and the other views keep the rows that emptyFlowTables gave them.
  for (int view : {vf::VIEW_ABOUT, vf::VIEW_CREDITS, vf::VIEW_IN_GAME_SPEECH}) {
    // The box number 1 packed here must match the slot that text() fills in _textBoxes. With
    // another number the screen would not be tied to the box that holds the text.
    tables[vf::DB_VIEWS].rows[static_cast<std::size_t>(view)][vf::VIEW_COMPONENT_COLUMN] =
        vf::packViewComponent(vf::COMPONENT_TEXT_BOX, 1, 0);
  }
  return tables;
}

// The application's state is static, so each test builds it anew: the constructor puts tables and
// pictures in place, SetUp loads them and points the painters at target, and TearDown undoes what
// would outlive the test. A test then calls a painter and reads the result straight from target's
// pixels.
class Golden : public ::testing::Test {
 protected:
  Golden()
      : art(testsupport::compileFixtureArt(kArt)), game(testsupport::tablesWithOutfitGroups(art, textBoxTables())) {
    // The files go into the bundle directory that game owns, so this can happen only once game
    // exists, and it must be done before SetUp loads the pictures.
    testsupport::writeOutfitFiles(game.host.files.bundleDir(), art);
  }
  void SetUp() override {
#ifndef PLIM_HAVE_ZLIB
    // The skip leaves SetUp at once and the test body does not run, but TearDown still does.
    GTEST_SKIP() << "the fixture images need zlib";
#endif
    AppQELplim::_loadDatabaseTables();
    AppQELplim::_initOutfitSupport();
    // All 31 bits below the sign bit are set before loading is prepared, so no group with a bit
    // among them is left out.
    AppQELplim::_resourceGroupsToLoad = 0x7FFFFFFF;
    AppQELplim::_prepareOutfitResourceLoading();
    // The loop ends at the first true result, or after 1000 calls, so a loader that never finishes
    // cannot hang the test.
    for (int i = 0; i < 1000 && !AppQELplim::_loadNextImage(); ++i) {
    }
    target = Image::createImage(320, 480);
    // Painters draw through this static graphics object, which writes into target, so paint() can
    // read their output from target->pixels.
    AppQELplim::graphics = target->getGraphics();
    AppQELplim::Instance = game.app;
    AppQELplim::updateLayoutDependentValues();
    painttest::greyGroundUnderTheGame();
    AppQELplim::_resetItemStack();
    AppQELplim::_clock->start();
    game.runMs(1000);
    AppQELplim::_clock->update();
    for (int c : {vf::CMD_SELECT, vf::CMD_YES, vf::CMD_NO, vf::CMD_BACK}) {
      AppQELplim::_loadedStrings[c + vf::COMMAND_LABEL_STRING_OFFSET] = new String(u"Ok");
    }
    // Fonts whose letters show, so that each screen's texts are in its frame.
    ASSERT_EQ(texttest::installDrawingFonts(), nullptr);
    // Texts that a single case needs, such as 81 or 244, are set in that case's own setUp.
    for (int id : {0, 44, 56, 74, 80, 84, 295}) AppQELplim::_loadedStrings[id] = new String(u"Title");
  }
  void TearDown() override {
    AppQELplim::_currentView = 0;
    AppQELplim::_fullRepaintPublic = false;
    AppQELplim::_entryTime = 0;
    AppQELplim::_timeout = INT_MAX;
    // The static references are dropped here, while target and game still exist, because TearDown
    // runs before the fixture's members are destroyed.
    AppQELplim::graphics.release();
    AppQELplim::Instance.release();
  }
  // Text box 1 with that text, in the text screens' box.
  static void text(const std::u16string& s) {
    Reference<defaultpkg::TextBox> box = new defaultpkg::TextBox(defaultpkg::TextBox::TYPE_PIXEL);
    box->_init(defaultpkg::CItem::TEXT_BOX_CONTENT, 2, 0, vf::CMD_MORE);
    AppQELplim::_textBoxes[1] = box;
    box->_setText(new String(s.c_str()));
  }
  static std::u16string lines(int n) {
    std::u16string s;
    // The letters repeat after 26 lines and each line ends in a bar: lines(60) runs twice from a
    // to z and then from a to h.
    for (int k = 0; k < n; ++k) s += u"Line " + std::u16string(1, static_cast<char16_t>(u'a' + k % 26)) + u"|";
    return s;
  }
  // The view's painter on a black screen, entered 3000 ms ago with the
  // pointer up, as its first full frame; the frame's checksum.
  std::uint32_t paint(int view, const std::function<void()>& painter) {
    AppQELplim::_resetItemStack();
    // The clip is widened before the fill, since a clip left by the previous painter would keep
    // part of the old frame on the screen.
    AppQELplim::graphics->setClip(0, 0, 320, 480);
    AppQELplim::graphics->setColor(0);
    AppQELplim::graphics->fillRect(0, 0, 320, 480);
    AppQELplim::_currentView = view;
    AppQELplim::_fullRepaintPublic = true;
    AppQELplim::_pState = 0;
    // The entry time is taken from the clock at each call, so a screen's age is 3000 ms whatever
    // its place in the table.
    AppQELplim::_entryTime = AppQELplim::getGlobalTime() - 3000;
    AppQELplim::_timeout = INT_MAX;
    painter();
    std::uint32_t crc = 0;
    for (int i = 0; i < 320 * 480; ++i) {
      const std::uint32_t p = target->pixels[i];
      // The top byte of the pixel is dropped and the rest is fed as red, green, blue: 0xFF204060
      // gives the bytes 20, 40, 60. The checksum therefore depends neither on alpha nor on the
      // machine's byte order.
      const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
      // Each call continues from the last value, row by row, so the same colours in other places
      // give another checksum.
      crc = host::crc32Update(crc, rgb, 3);
    }
    return crc;
  }
  void expectFrame(const char* name, std::uint32_t expected, std::uint32_t got) {
    if (got == expected) return;
    const char* env = std::getenv("PLIM_GOLDEN_FAILURES");
    // An empty variable counts as unset. The mkdir that follows makes just the last level of the
    // path, so the parent directory must exist.
    const std::string dir = env && *env ? env : "/tmp/plim-golden-failures";
    ::mkdir(dir.c_str(), 0777);
    const std::string path = dir + "/" + name + ".png";
    host::writePng(path, target->pixels, 320, 480);
    std::ostringstream hex;
    hex << std::hex << "0x" << got;
    // ADD_FAILURE does not stop the test, so one run reports and writes each frame that differs.
    ADD_FAILURE() << name << ": the frame's checksum is " << hex.str() << "; the frame is " << path;
  }

  // art must stay declared before game: members are initialised in this order, and game's tables
  // are built from art.
  contentc::CompiledArt art;
  testsupport::GameHarness game;
  Reference<Image> target;
};

TEST_F(Golden, OneFramePerKindOfScreen) {
  // The painters below are called with the class name spelled out, which bypasses virtual
  // dispatch, so AppQELplim's own version runs even if the object is of a derived class.
  AppQELplim* app = game.app.object;
  auto menu = [](std::initializer_list<int> commands) {
    // Only the count and the first entries are written; entries beyond the count keep what an
    // earlier case left.
    AppQELplim::_menuItemCount = static_cast<int>(commands.size());
    int i = 0;
    for (int c : commands) AppQELplim::_menuItems[i++] = c;
  };
  struct Case {
    const char* name;
    int view;
    // Runs just before paint(). Nothing restores what it writes, so later rows of the table run on
    // top of it.
    std::function<void()> setUp;
    std::function<void()> painter;
    std::uint32_t crc;
  } cases[] = {
      {"text-box-screen", vf::VIEW_ABOUT, [] { text(u"{h}Heading|A line of text.|And one more."); }, [app] { app->AppQELplim::paintView_About(); }, 0x4bf53106},
      {"two-page-text-box-screen", vf::VIEW_CREDITS, [] { text(lines(60)); }, [app] { app->AppQELplim::paintView_Credits(); }, 0x66853fe7},
      {"list-under-the-title-image", vf::VIEW_MAIN_MENU, [&] { menu({vf::CMD_SELECT, vf::CMD_BACK}); },
       [app] { app->AppQELplim::paintView_MainMenu(); }, 0x681d7454},
      {"list-with-a-title", vf::VIEW_OPTION_MENU, [&] { menu({vf::CMD_SELECT, vf::CMD_BACK}); },
       [app] { app->AppQELplim::paintView_OptionMenu(); }, 0xc603c4c5},
      {"horizontal-selection", vf::VIEW_SELECT_DISTRICT, [&] { menu({vf::CMD_SELECT}); },
       [app] { app->AppQELplim::paintView_SelectDistrict(); }, 0xff369657},
      {"calibration-prompt", vf::VIEW_ENABLE_TILT_CONTROLS_PROMPT, [] {},
       [app] { app->AppQELplim::paintView_EnableTiltControlsPrompt(); }, 0xe527121d},
      {"calibration-with-slider-and-dot", vf::VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM,
       [] {
         AppQELplim::currentSensitivityLevel = 2;
         AppQELplim::realAdjX = 400;
         AppQELplim::realAdjY = -200;
       },
       [app] { app->AppQELplim::paintView_CalibrateTiltControlsConfirm(); }, 0xfe3f6d71},
      {"campaign-status", vf::VIEW_REVOLUTION_STATUS,
       [] {
         AppQELplim::revolution80PercentScore = 1000;
         AppQELplim::revolutionGameScore = 600;
         AppQELplim::revolutionStatusAnimationTick = 250;
       },
       [app] { app->AppQELplim::paintView_RevolutionStatus(); }, 0x781fa2f5},
      {"in-game-confirm", vf::VIEW_CONFIRM_LEVEL_RESTART, [] {},
       [app] { app->AppQELplim::paintView_ConfirmLevelRestart(); }, 0x82646ee7},
      {"in-game-list", vf::VIEW_IN_GAME_PAUSE, [&] { menu({vf::CMD_SELECT, vf::CMD_BACK}); },
       [app] { app->AppQELplim::paintView_InGamePause(); }, 0x318d5c52},
      {"in-game-speech", vf::VIEW_IN_GAME_SPEECH, [] { text(u"Paint the tower blue!"); }, [app] { app->AppQELplim::paintView_InGameSpeech(); }, 0x47e05e82},
      {"menu-confirm", vf::VIEW_CONFIRM_RESET_GAME, [] { AppQELplim::_loadedStrings[81] = new String(u"Reset?"); },
       [app] { app->AppQELplim::paintView_ConfirmResetGame(); }, 0xcc6165ad},
      {"loading-screen", vf::VIEW_LOAD_MENU_RESOURCES, [] { AppQELplim::_loadedStrings[1] = new String(u"Loading"); },
       [app] { app->AppQELplim::paintView_LoadMenuResources(); }, 0x61c65815},
      {"text-only-screen", vf::VIEW_TEASER,
       [] { AppQELplim::_loadedStrings[244] = new String(u"{h}Soon|More levels to paint."); },
       [app] { app->AppQELplim::paintView_Teaser(); }, 0x2b883da3},
      {"question-screen", vf::VIEW_ENABLE_SOUNDS,
       [] { AppQELplim::_loadedStrings[97] = new String(u"Sound on?"); },
       [app] { app->AppQELplim::paintView_EnableSounds(); }, 0xf8783c7f},
      {"trophy-carousel", vf::VIEW_TROPHIES, [] {}, [app] { app->AppQELplim::paintView_Trophies(); }, 0xa31db908},
  };
  std::map<std::uint32_t, const char*> seen;
  for (const Case& c : cases) {
    c.setUp();
    const std::uint32_t crc = paint(c.view, c.painter);
    expectFrame(c.name, c.crc, crc);
    // Each kind of screen looks different: two alike would hide a fault in
    // either.
    auto [it, fresh] = seen.emplace(crc, c.name);
    // emplace keeps the earlier entry when the checksum is already there, so it->second names the
    // first screen with that frame.
    EXPECT_TRUE(fresh) << c.name << " paints the same frame as " << it->second;
  }
}

// The tilt dot (outfit 147, 12 x 12 from its centre) about the calibration
// picture's centre: each axis a quarter of the tilt, clamped to 255, over a
// reach of 100 pixels.
TEST_F(Golden, TheTiltDotFollowsTheClampedTiltWithinAHundredPixels) {
  // The expected offsets fit a quarter of the tilt and then 100/256 of that, both rounded down.
  // Tilt 1020 gives 255 and 99.6, so 99; -1021 gives -256, clamped to -255, and -99.6, so -100.
  // The pair -3 and 3 shows the same rounding at the centre: -1 and 0.
  struct Case {
    int x;
    int y;
    int dx;
    int dy;
  } cases[] = {{0, 0, 0, 0},           {512, -512, 50, -50},   {1019, 1019, 99, 99},
               {1020, -1021, 99, -100}, {9000, -9000, 99, -100}, {-3, 3, -1, 0}};
  const int cy = AppQELplim::CALIBRATION_BG_CENTER_Y;
  for (const Case& c : cases) {
    AppQELplim::graphics->setClip(0, 0, 320, 480);
    AppQELplim::graphics->setColor(0);
    // Wiping between cases keeps the last dot from passing for the new one.
    AppQELplim::graphics->fillRect(0, 0, 320, 480);
    AppQELplim::paintTiltIndicator(c.x, c.y, true, 0);
    // The dot's top-left pixel: 6 up and left of where it was placed.
    const int x = 160 + c.dx - 6, y = cy + c.dy - 6;
    EXPECT_EQ(target->pixels[y * 320 + x] & 0xFFFFFF, 0x00A000u) << c.x << "," << c.y;
    // The diagonal neighbour must still be black: a dot one pixel too far up and left would cover
    // it, while one too far right or down would miss the pixel checked above.
    EXPECT_EQ(target->pixels[(y - 1) * 320 + x - 1] & 0xFFFFFF, 0u) << c.x << "," << c.y;
    AppQELplim::graphics->fillRect(0, 0, 320, 480);
    // With false as the third argument the same tilt must leave the dot's corner black.
    AppQELplim::paintTiltIndicator(c.x, c.y, false, 0);
    EXPECT_EQ(target->pixels[y * 320 + x] & 0xFFFFFF, 0u) << "not drawn";
  }
}

}  // namespace
