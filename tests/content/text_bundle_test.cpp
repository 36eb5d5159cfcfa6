// The text of the real bundle through the game's own readers: every font
// and string loads, the debug string check finds nothing, and a help page
// with the heads-up display fonts is drawn into a 320 x 480 frame, written
// as text-frame.png in the build directory for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/ContentFiles.h"
#include "contentc/Fonts.h"
#include "contentc/Png.h"
#include "contentc/Strings.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/StaticInitializationService.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/formats/FontFormat.h"
#include "host/headless/HeadlessHost.h"
#include "support/GameHarness.h"

namespace {

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
namespace ff = defaultpkg::fontformat;

Reference<java::lang::String> str(const char16_t* s) { return Reference<java::lang::String>(new java::lang::String(s)); }

std::string plain(Reference<java::lang::String> s) {
  std::string out;
  for (int i = 0; s && i < s->length(); ++i) out += static_cast<char>(s->charAt(i));
  return out;
}

// The text without its markup ("{c}", "{h}", ...), paragraphs kept.
std::string withoutMarkup(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The first letter of every paragraph and of every sentence after ". ",
// "! " or "? " that is not upper case, with the place it stands.
std::vector<std::string> lowerCaseStarts(const std::string& text) {
  std::vector<std::string> found;
  bool start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '|') {
      start = true;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      if (start && !std::isupper(static_cast<unsigned char>(c))) found.push_back(text.substr(i));
      start = false;
    } else if ((c == '.' || c == '!' || c == '?') && i + 1 < text.size() && text[i + 1] == ' ') {
      start = true;
    }
  }
  return found;
}

class BundleText : public ::testing::Test {
 protected:
  std::unique_ptr<host::headless::HeadlessHost> host;
  Reference<testsupport::RecordingApp> app;

  void SetUp() override {
    std::string bundle = std::string(PLIM_BUILD_DIR) + "/bundle";
    if (!std::filesystem::exists(bundle + "/fnt")) GTEST_SKIP() << "the bundle is not built";
    host = std::make_unique<host::headless::HeadlessHost>(bundle);
    defaultpkg::StaticInitializationService::__initStaticData();
    app = new testsupport::RecordingApp();
    AppQELplim::Instance = app;
    // The platform stages, then every group's outfits and strings.
    AppQELplim::_loadDatabaseTables();
    AppQELplim::_initFontSupport();
    AppQELplim::_initOutfitSupport();
    AppQELplim::_initTextBoxSupport();
    AppQELplim::_initStringSupport();
    AppQELplim::_resourceGroupsToLoad = -1;
    AppQELplim::_prepareOutfitResourceLoading();
    while (!AppQELplim::_loadNextImage()) {
    }
    AppQELplim::_prepareStringResourceLoading();
    AppQELplim::_openStringDataStreamIfNeeded();
    while (!AppQELplim::_loadNextString()) {
    }
  }
  void TearDown() override {
    if (!host) return;
    defaultpkg::StaticInitializationService::__finalizeStaticData();
    app.release();
    testsupport::resetFrameStatics();
    host.reset();
  }
};

TEST_F(BundleText, EveryStringHasItsText) {
  for (int id = 0; id < AppQELplim::LOADED_STRING_COUNT; ++id) {
    ASSERT_TRUE(AppQELplim::_loadedStrings[id]) << id;
    EXPECT_GT(AppQELplim::_loadedStrings[id]->length(), 0) << id;
  }
  // The command labels the soft keys show.
  EXPECT_EQ(AppQELplim::_loadedStrings[13]->length(), 2);  // "OK"
}

TEST_F(BundleText, TheDrawingFontsAreBitmapFontsWithEveryPrintableCharacter) {
  for (int font : {0, 2, 3, 4, 5, 6, 7, 11, 12}) {
    ASSERT_EQ(AppQELplim::_fonts[font][ff::R_TYPE], ff::TYPE_BITMAP) << font;
    EXPECT_GT(AppQELplim::getFontHeight(font), 8) << font;
    for (unsigned short c = 33; c < 127; ++c) {
      EXPECT_GE(AppQELplim::_getGlyphForChar(font, c), 0) << font << " " << c;
      EXPECT_GT(AppQELplim::charWidth(font, c), 0) << font << " " << c;
    }
  }
  // The speech font measures as 11; 12 moves the pen as 11 does, glyph for
  // glyph (its width leaves out the overhang, see below).
  for (unsigned short c = 32; c < 127; ++c) {
    EXPECT_EQ(AppQELplim::charWidth(1, c), AppQELplim::charWidth(11, c)) << c;
    EXPECT_EQ(AppQELplim::charWidth(11, c) + AppQELplim::charSpacing(11, c),
              AppQELplim::charWidth(12, c) + AppQELplim::charSpacing(12, c))
        << c;
  }
  EXPECT_EQ(AppQELplim::getFontHeight(11), AppQELplim::getFontHeight(12));
  for (int font : {8, 9, 10}) EXPECT_GT(AppQELplim::getFontHeight(font), 0) << font;
}

TEST_F(BundleText, TheStringCheckOverTheBundleFindsNothing) {
  AppQELplim::_resourceGroupsToLoad = 1;
  AppQELplim::_checkStrings();
  ASSERT_TRUE(AppQELplim::_stringCheckResult);
  std::u16string result;
  for (int i = 0; i < AppQELplim::_stringCheckResult->length(); ++i) result += AppQELplim::_stringCheckResult->charAt(i);
  EXPECT_EQ(std::string(result.begin(), result.end()), "");
}

// The ids the view painters hand unexpanded to a title band or a loading
// label: one line, no numbered tag left showing (nothing fills it there,
// though view 7 fills 76's), and narrow enough for the smaller band.
TEST_F(BundleText, TheTitlesTheViewsDrawAsTheyAreAreOneShortLine) {
  defaultpkg::CItem::scaleLayout(320, 480);
  const int band = std::min(defaultpkg::CItem::PROGRESS_LABEL_WIDTH, defaultpkg::CItem::TEXT_BOX_LABEL_WIDTH);
  ASSERT_GT(band, 0);
  for (int id : {0, 1, 3, 4, 5, 10, 11, 12, 42, 43, 44, 55, 56, 57, 69, 74, 75, 76, 78, 79, 80, 81, 82, 83, 84, 85,
                 295}) {
    Reference<java::lang::String> title = AppQELplim::_loadedStrings[id];
    ASSERT_TRUE(title) << id;
    EXPECT_GT(title->length(), 0) << id;
    EXPECT_LT(title->indexOf('|'), 0) << id;
    for (int i = 0; i + 2 < title->length(); ++i) {
      unsigned short c = title->charAt(i + 1);
      EXPECT_FALSE(title->charAt(i) == '{' && c >= '0' && c <= '9') << id;
    }
    EXPECT_LE(AppQELplim::stringWidth(0, title), band) << id;
  }
}

// A glyph's outline and shadow must lie inside the width its character is
// measured with: text anchored at a frame's right edge (the right soft
// key) is placed by that width and clipped by the frame, so ink past it
// is cut off ("No" read "Nc"). Font 12 is only drawn, for the highlighted
// words of speech, which are measured in 11 (see the next test).
TEST_F(BundleText, EveryGlyphInksOnlyTheWidthItIsMeasuredWith) {
  constexpr std::uint32_t kPaper = 0xFF00FF;  // a colour no font draws
  Reference<Image> frame = Image::createImage(320, 64);
  Reference<Graphics> g = frame->getGraphics();
  AppQELplim::graphics = g;
  for (int font : {0, 2, 3, 4, 5, 6, 7, 11}) {
    for (unsigned short c = 33; c < 127; ++c) {
      if (c == '|' || c == '}') continue;  // markup: measured as nothing, never shown
      g->setClip(0, 0, 320, 64);
      g->setColor(kPaper);
      g->fillRect(0, 0, 320, 64);
      Reference<java::lang::String> one = str(std::u16string(1, static_cast<char16_t>(c)).c_str());
      const int x = 160, w = AppQELplim::stringWidth(font, one);
      AppQELplim::drawString(font, g, one, x, 4, Graphics::RIGHT | Graphics::TOP);
      int left = 320, right = -1;
      for (int y = 0; y < 64; ++y) {
        for (int px = 0; px < 320; ++px) {
          if ((frame->pixels[y * 320 + px] & 0xFFFFFF) == kPaper) continue;
          left = std::min(left, px);
          right = std::max(right, px);
        }
      }
      ASSERT_GE(right, 0) << "font " << font << " draws nothing for " << static_cast<char>(c);
      EXPECT_LT(right, x) << "font " << font << " '" << static_cast<char>(c) << "' inks past its width";
      EXPECT_GE(left, x - w) << "font " << font << " '" << static_cast<char>(c) << "' inks before its pen";
    }
  }
}

// A paragraph marked as a heading must look unlike the plain ones around it.
// In the two small-font boxes (the confirmations; the calibration and the
// high scores) both fonts are dark text on the light panel, and the
// player's own high-score row ("{h}") read like the others while its
// heading font inked in nearly the same colour. On white paper the ink of
// each row is its most frequent colour; the two must lie well apart.
TEST_F(BundleText, AHeadingRowStandsApartFromThePlainRowsInTheSmallFontBoxes) {
  constexpr std::uint32_t kPaper = 0xFFFFFF;
  constexpr int kHeight = 96;
  Reference<Image> frame = Image::createImage(320, kHeight);
  Reference<Graphics> g = frame->getGraphics();
  AppQELplim::graphics = g;
  for (int box : {1, 2}) {
    SCOPED_TRACE("text box " + std::to_string(box));
    const defaultpkg::TextBox& tb = *AppQELplim::_textBoxes[box];
    AppQELplim::_resetItemStack();
    g->setClip(0, 0, 320, kHeight);
    g->setColor(kPaper);
    g->fillRect(0, 0, 320, kHeight);
    AppQELplim::drawMultiLineStringNoScroll(g, 0, 0, 320, kHeight, str(u"{h}7. You 114113|8. Plim 112000"),
                                            tb.headingFont, tb.normalFont, Graphics::LEFT | Graphics::TOP);
    // The rows split at the first blank pixel row after ink.
    std::vector<std::map<std::uint32_t, int>> rows(1);
    for (int y = 0; y < kHeight; ++y) {
      bool any = false;
      for (int x = 0; x < 320; ++x) {
        std::uint32_t p = frame->pixels[y * 320 + x] & 0xFFFFFF;
        if (p == kPaper) continue;
        any = true;
        ++rows.back()[p];
      }
      if (!any && !rows.back().empty()) rows.emplace_back();
    }
    ASSERT_GE(rows.size(), 2u);
    auto ink = [](const std::map<std::uint32_t, int>& counts) {
      return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
          ->first;
    };
    const std::uint32_t heading = ink(rows[0]), plain = ink(rows[1]);
    double d = 0;
    for (int s = 0; s <= 16; s += 8) {
      double c = static_cast<double>(heading >> s & 255) - static_cast<double>(plain >> s & 255);
      d += c * c;
    }
    EXPECT_GE(std::sqrt(d), 80.0) << std::hex << "heading ink " << heading << ", plain ink " << plain;
  }
}

// A speech bubble's highlighted word is drawn as a piece of its own in the
// highlight font, and the plain text after it starts where that piece's pen
// ends: the word must end at its last advance, so the space after it is as
// wide as any other ("Plim!  Touch" showed a double gap).
TEST_F(BundleText, AHighlightedWordKeepsTheSpacingOfPlainText) {
  constexpr std::uint32_t kPaper = 0xFF00FF;
  Reference<Image> frame = Image::createImage(320, 64);
  Reference<Graphics> g = frame->getGraphics();
  AppQELplim::graphics = g;
  auto rightmostInk = [&](const char16_t* text) {
    AppQELplim::_resetItemStack();
    g->setClip(0, 0, 320, 64);
    g->setColor(kPaper);
    g->fillRect(0, 0, 320, 64);
    AppQELplim::drawMultiLineStringNoScroll(g, 0, 0, 320, 64, str(text), 0, 1, Graphics::LEFT | Graphics::TOP);
    int right = -1;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 320; ++x) {
        if ((frame->pixels[y * 320 + x] & 0xFFFFFF) != kPaper) right = std::max(right, x);
      }
    }
    return right;
  };
  for (auto [marked, plain] : {std::pair{u"Hi, I'm {u}Plim! Touch", u"Hi, I'm Plim! Touch"},
                               std::pair{u"both {u}leech bots", u"both leech bots"},
                               std::pair{u"{u}paint them.", u"paint them."}}) {
    const int drawn = rightmostInk(marked);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(drawn, rightmostInk(plain)) << std::string(marked, marked + std::char_traits<char16_t>::length(marked));
  }
}

// The soft keys as the button painter lays them out: a frame as wide as
// the label in font 0 (at least 46), the right one ending at the key
// area's right edge, the label drawn to that edge, in font 0, or font 2
// while pressed. Every label shows as much ink as when drawn in the open.
TEST_F(BundleText, TheRightSoftKeyShowsItsWholeLabel) {
  defaultpkg::CItem::scaleLayout(320, 480);
  constexpr std::uint32_t kPaper = 0xFF00FF;
  Reference<Image> frame = Image::createImage(320, 480);
  Reference<Graphics> g = frame->getGraphics();
  AppQELplim::graphics = g;
  auto ink = [&](int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) n += (frame->pixels[y * 320 + x] & 0xFFFFFF) != kPaper;
    }
    return n;
  };
  for (std::string label : {"No", "Back", "Skip", "Menu", "Next", "Continue", "Decline"}) {
    for (int font : {0, 2}) {
      Reference<java::lang::String> text = str(std::u16string(label.begin(), label.end()).c_str());
      AppQELplim::_resetItemStack();
      g->setClip(0, 0, 320, 480);
      g->setColor(kPaper);
      g->fillRect(0, 0, 320, 480);
      AppQELplim::drawString(font, g, text, 20, 20, Graphics::LEFT | Graphics::TOP);
      const int open = ink(0, 0, 320, 100);
      const int width = std::max(46, AppQELplim::stringWidth(0, text));
      const int x = defaultpkg::CItem::BUTTON_SECONDARY_X + defaultpkg::CItem::BUTTON_SECONDARY_WIDTH - width;
      const int y = defaultpkg::CItem::BUTTON_SECONDARY_Y;
      AppQELplim::__if(x, y, width, defaultpkg::CItem::BUTTON_SECONDARY_HEIGHT, x, y);
      AppQELplim::drawItemName(font, text, Graphics::RIGHT | Graphics::TOP);
      AppQELplim::_endIf();
      EXPECT_EQ(ink(0, 380, 320, 100), open) << label << " in font " << font;
    }
  }
}

// A character the fonts cannot draw is a red box on the screen; the debug
// string check reports it, in every drawing font, also one the tables hold
// only to mark it missing (a letter with an accent, a dash, a curly quote).
TEST_F(BundleText, TheStringCheckReportsACharacterNoFontDraws) {
  defaultpkg::CItem::scaleLayout(320, 480);
  const int element = contentc::elementIndex("TEXT_BOX_LABEL");
  for (int font : {0, 2, 3, 4, 5, 6, 7, 11, 12}) {
    EXPECT_EQ(AppQELplim::_validateString(str(u"Cafe"), font, font, element, false, false), 0) << font;
    for (const char16_t* text : {u"Caf\u00e9", u"Caf\u2013", u"\u201cCafe\u201d", u"Caf\u0142"}) {
      EXPECT_EQ(AppQELplim::_validateString(str(text), font, font, element, false, false), 2) << font;
    }
  }
}

// The content compiler refuses a text that does not fit its place; it lays
// texts out as the game does, over the places of the game's layout table.
TEST_F(BundleText, TheCompilersFitCheckMeasuresAsTheGameDoes) {
  defaultpkg::CItem::scaleLayout(320, 480);
  for (int e = 0; e < defaultpkg::CItem::ELEMENT_COUNT; ++e) {
    long long rect = defaultpkg::CItem::_getElementData(e);
    std::pair<int, int> size{static_cast<int>(rect >> 16 & 0xFFFF), static_cast<int>(rect & 0xFFFF)};
    EXPECT_EQ(contentc::elementSize(e), size) << e;
  }
  contentc::CompiledFonts fonts;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::compileFonts("fonts.txt", content_test::readText(content_test::kContentDir + "/fonts/fonts.txt"),
                                     contentc::DEFAULT_FACE_DIR, fonts, d));
  // Every string of the bundle, in the widths and font pairs it is drawn in.
  struct Place {
    int width, heading, normal;
  } places[] = {{320, 0, 0}, {276, 0, 2}, {218, 2, 11}, {276, 2, 11}, {253, 1, 1}, {120, 2, 2}};
  int compared = 0;
  for (int id = 0; id < AppQELplim::LOADED_STRING_COUNT; ++id) {
    Reference<java::lang::String> text = AppQELplim::_loadedStrings[id];
    std::u16string t;
    for (int i = 0; i < text->length(); ++i) t += static_cast<char16_t>(text->charAt(i));
    for (const Place& p : places) {
      AppQELplim::getTextHeight(p.width, 100000, text, p.heading, p.normal);
      std::vector<std::size_t> game;
      for (int k = 0; k < 20 && AppQELplim::_noScrollLineLengths[k] >= 0; ++k) {
        game.push_back(static_cast<std::size_t>(AppQELplim::_noScrollLineLengths[k]));
      }
      std::vector<std::size_t> ours = contentc::lineLengths(fonts, p.width, t, p.heading, p.normal);
      if (ours.size() > 20) ours.resize(20);
      EXPECT_EQ(ours, game) << id << " in " << p.width;
      ++compared;
    }
  }
  EXPECT_EQ(compared, AppQELplim::LOADED_STRING_COUNT * 6);
}

TEST_F(BundleText, AHelpPageAndTheHudFontsDrawLegibly) {
  Reference<Image> frame = Image::createImage(320, 480);
  Reference<Graphics> g = frame->getGraphics();
  AppQELplim::graphics = g;
  AppQELplim::_resetItemStack();
  // A menu-like backdrop: white, with a title band, and a grey city strip
  // for the heads-up display below.
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 320, 480);
  g->setColor(0x9B5DA0);
  g->fillRect(defaultpkg::CItem::TEXT_BOX_LABEL_X, defaultpkg::CItem::TEXT_BOX_LABEL_Y,
              defaultpkg::CItem::TEXT_BOX_LABEL_WIDTH, defaultpkg::CItem::TEXT_BOX_LABEL_HEIGHT);
  AppQELplim::_if(defaultpkg::CItem::TEXT_BOX_LABEL, 0, 0);
  AppQELplim::drawItemName(ff::FONT_BIG, AppQELplim::_loadedStrings[110 + 2], Graphics::HCENTER | Graphics::VCENTER);
  AppQELplim::_endIf();
  // The help chapter in its text box, as the help view shows it.
  Reference<defaultpkg::TextBox> box = AppQELplim::_textBoxes[0];
  box->_setText(AppQELplim::_loadedStrings[116 + 2]);
  box->paint(g);
  // The heads-up display fonts over a grey street.
  const int hudY = 330;
  g->setColor(0x8A8F96);
  g->fillRect(0, hudY, 320, 150);
  g->setColor(0x5B6068);
  for (int x = 0; x < 320; x += 40) g->fillRect(x, hudY + 60, 24, 8);
  AppQELplim::drawString(5, str(u"SCORE"), 6, hudY + 4, 20);
  AppQELplim::drawString(5, str(u"TIME"), 214, hudY + 4, 20);
  AppQELplim::drawString(4, str(u"128450"), 46, hudY + 16, 20);
  AppQELplim::drawString(3, str(u"12000 to go"), 48, hudY + 40, 20);
  AppQELplim::drawString(7, str(u"2:05"), 244, hudY + 16, 20);
  AppQELplim::drawString(3, str(u"0:45"), 246, hudY + 40, 20);
  AppQELplim::drawString(6, str(u"3"), 32, hudY + 84, 3);
  AppQELplim::drawString(5, str(u"64%"), 289, hudY + 84, 3);
  AppQELplim::drawString(0, str(u"+2500"), 160, hudY + 84, 3);
  // A speech line with a highlighted word, and the pause label.
  Reference<java::lang::String> speech = str(u"Hi, I'm {u}Plim! Roll on.");
  AppQELplim::_currentAlignment = '\\';
  AppQELplim::_drawSingleLine(g, ff::FONT_SPEECH, speech, 0, speech->length(), -1, 10, hudY + 104, 20, false, 300);
  AppQELplim::drawString(2, AppQELplim::_loadedStrings[274], 160, 466, 3);

  // Ink where the text is: the title band and the box hold text pixels.
  auto inked = [&](int x0, int y0, int w, int h, std::uint32_t background) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) n += (frame->pixels[y * 320 + x] & 0xFFFFFF) != background;
    }
    return n;
  };
  EXPECT_GT(inked(0, 5, 320, 38, 0x9B5DA0), 200);
  EXPECT_GT(inked(22, 73, 276, 250, 0xFFFFFF), 2000);

  std::vector<std::uint32_t> argb(frame->pixels, frame->pixels + 320 * 480);
  for (std::uint32_t& p : argb) p |= 0xFF000000u;
  std::vector<std::uint8_t> png = contentc::encodePng(320, 480, argb, false);
  std::ofstream(std::string(PLIM_BUILD_DIR) + "/text-frame.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// A landmark's message names it in the middle of a sentence: names start
// with a lower-case "the", so each sentence of every landmark's texts must
// still start with a capital, whatever name or colour fills it.
TEST_F(BundleText, EverySentenceOfALandmarksTextsStartsWithACapital) {
  AppQELplim::initLandmarks();
  AppQELplim::ArrayReference<char> parts(new com::kestrovane::memory::Array<char>(8));
  for (int i = 0; i < 8; ++i) parts[i] = 0;
  auto check = [](Reference<java::lang::String> t, const char* what, int value) {
    const std::string text = withoutMarkup(plain(t));
    EXPECT_FALSE(text.empty()) << what << " " << value;
    EXPECT_EQ(lowerCaseStarts(text), std::vector<std::string>{}) << what << " " << value << ": " << text;
  };
  for (int name = 0; name <= 233 - 196; ++name) {
    AppQELplim::setLandmarkBuilding(0, name, AppQELplim::COLOR_RED, 3, 5000, 0, parts);
    check(AppQELplim::getLandmarkColoredText(0), "name", name);
  }
  for (int colour = 0; colour <= AppQELplim::COLOR_BROWN; ++colour) {
    AppQELplim::setLandmarkBuilding(0, 0, colour, 3, 5000, 0, parts);
    check(AppQELplim::getLandmarkRequirementsText(0), "colour", colour);
  }
}

// The block's information before it starts, for a block never finished:
// its best score 0 and its record time the time limit, shown as what a
// first win beats, never called a record or the player's best; for a block
// won, its best score and record time; and the best-score row of a result, which shows the block's
// record time, an older run's when this one was slower.
TEST_F(BundleText, TheRecordTextsReadTrueForTheValuesTheGameFillsIn) {
  AppQELplim::initGameModes();
  AppQELplim::initLocalHighScoresAndTrophies();
  AppQELplim::currentGameMode = AppQELplim::GAME_MODE_REVOLUTION;
  AppQELplim::currentDistrict = 1;
  AppQELplim::currentLevel = 2;
  const int slot = 4 + 2 + 1;
  ASSERT_EQ(AppQELplim::levelHighScores[slot], 0);
  // The lines of the "To beat" part, up to the next heading.
  auto toBeat = [&] {
    const std::string info = withoutMarkup(plain(app->getTextForView_LevelInfo()));
    const std::size_t from = info.find("To beat");
    EXPECT_NE(from, std::string::npos) << info;
    if (from == std::string::npos) return std::string();
    return info.substr(from, info.find("For a star", from) - from);
  };
  const std::string unwon = toBeat();
  const std::string limit = plain(AppQELplim::getTimeString(AppQELplim::levelRecordTimes[slot]));
  EXPECT_NE(unwon.find("Score:0|"), std::string::npos) << unwon;
  EXPECT_NE(unwon.find("Time:" + limit + "|"), std::string::npos) << unwon;
  for (const char* untrue : {"ecord", "best", "Best", "your", "Your"}) {
    EXPECT_EQ(unwon.find(untrue), std::string::npos) << "no one set these: " << unwon;
  }
  AppQELplim::levelHighScores[slot] = 12345;
  AppQELplim::levelRecordTimes[slot] = 95000;
  const std::string won = toBeat();
  EXPECT_NE(won.find("12345"), std::string::npos) << won;
  EXPECT_NE(won.find("1:35"), std::string::npos) << won;

  AppQELplim::levelRecordTimes[slot] = 21000;  // a faster finish of an earlier run
  AppQELplim::levelScore = 10641;
  AppQELplim::resultIndex = 0;
  AppQELplim::resultType[0] = 10;  // the level's best score
  const std::string best = withoutMarkup(plain(AppQELplim::getCurrentLevelResultBonusString()));
  EXPECT_NE(best.find("10641"), std::string::npos) << best;
  EXPECT_EQ(best.find("10641 in"), std::string::npos) << "this run did not take 0:21: " << best;
  EXPECT_NE(best.find("Best time: 0:21"), std::string::npos) << best;
}

// Each trophy has a name of its own on its screen: the heading of its
// description (all that an unwon one shows of it) and, once won, its label.
TEST_F(BundleText, EachTrophyIsCalledByItsOwnName) {
  std::set<std::string> headings, names;
  for (int t = 0; t < 16; ++t) {
    AppQELplim::selectedTrophiesList = t;
    const std::string text = plain(app->getTextForView_Trophies());
    ASSERT_EQ(text.rfind("{h}", 0), 0u) << t << ": " << text;
    const std::string heading = withoutMarkup(text.substr(0, text.find('|')));
    EXPECT_TRUE(headings.insert(heading).second) << t << ": " << heading << " again";
    const std::string name = plain(AppQELplim::_loadedStrings[126 + t]);
    EXPECT_TRUE(names.insert(name).second) << t << ": " << name << " again";
  }
}

// A trophy is called by one name wherever it shows: its label on the
// carousel once won, the heading of its description (its name and
// "trophy", filled with the trophy's own threshold) and its line on the
// screen of the trophies a block won.
TEST_F(BundleText, EachTrophyIsCalledByOneNameOnEveryScreen) {
  AppQELplim::initLocalHighScoresAndTrophies();
  for (int t = 0; t < 16; ++t) {
    for (int k = 0; k < 16; ++k) AppQELplim::trophiesGained[k] = AppQELplim::newTrophiesEarned[k] = k == t;
    AppQELplim::selectedTrophiesList = t;
    const std::string label = plain(app->getListItemLabel_TrophiesList(0));
    EXPECT_EQ(label, plain(AppQELplim::_loadedStrings[126 + t])) << t;
    const std::string description = plain(app->getTextForView_Trophies());
    EXPECT_EQ(withoutMarkup(description.substr(0, description.find('|'))), label + " trophy") << t;
    const std::string won = plain(app->getTextForView_DisplayLevelTrophies());
    EXPECT_EQ(withoutMarkup(won.substr(won.rfind('|') + 1)), label) << t << ": " << won;
  }
}

}  // namespace
