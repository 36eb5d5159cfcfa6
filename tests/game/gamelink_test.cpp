// The games-catalogue entry: its switch and label in the property file,
// the escapes of the label, and the entry in the menu through to the
// browser request.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "java/lang/String.h"
#include "support/GameHarness.h"
#include "support/KeypadHarness.h"

using defaultpkg::AppQELplim;
using java::lang::String;
using testsupport::GameHarness;

namespace {

std::vector<testsupport::DbTableSpec> linkTables() {
  auto t = testsupport::emptyFlowTables();
  // The first view runs the initialise operation.
  testsupport::setView(t, defaultpkg::VIEW_INITIAL_WAIT, 0, 0, 8, 0, false, 0);
  return t;
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::u16string text(const Reference<String>& s) {
  std::u16string out;
  for (int i = 0; i < s->length(); ++i) out.push_back(static_cast<char16_t>(s->charAt(i)));
  return out;
}

class GameLink : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::resetCheatStatics(); }
  void TearDown() override {
    AppQELplim::moreGamesMenuItemLabel.release();
    testsupport::resetCheatStatics();
  }
};

TEST_F(GameLink, OfferedOnlyForExactlyTrueWithTheLabelOfTheLanguage) {
  struct Case {
    std::string file;
    bool offered;
    // The label; null when it stays empty.
    const char16_t* label;
  };
  const Case cases[] = {
      {"", false, nullptr},
      {"GameLinkEnabled: TRUE\nGameLinkName-en: More Games\n", true, u"More Games"},
      {"GameLinkEnabled:TRUE\r\nGameLinkName-en:Mehr \\u00e4\\u00DF\r\n", true, u"Mehr \u00e4\u00df"},
      {"GameLinkEnabled: TRUE\n", true, nullptr},
      {"GameLinkEnabled: TRUE\nGameLinkName-de: Mehr Spiele\n", true, nullptr},
      {"GameLinkEnabled: TRUE\nGameLinkName-en:\n", true, u""},
      {"GameLinkEnabled: TRUE\nGameLinkName-en: a:b\n", true, u"a:b"},
      {"GameLinkEnabled: true\nGameLinkName-en: More Games\n", false, nullptr},
      {"GameLinkEnabled: True\nGameLinkName-en: More Games\n", false, nullptr},
      {"GameLinkEnabled: TRUE1\nGameLinkName-en: More Games\n", false, nullptr},
      {"GameLinkEnabled: FALSE\nGameLinkName-en: More Games\n", false, nullptr},
      {"GameLinkEnabled:\nGameLinkName-en: More Games\n", false, nullptr},
      // Without a line end at the end the value loses its last byte.
      {"GameLinkName-en: More Games\nGameLinkEnabled: TRUE", false, nullptr},
      // The property file the game ships with.
      {readFile(std::string(PLIM_TEST_DATA_DIR) + "/../../content/plim.cfg"), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testsupport::resetCheatStatics();
    AppQELplim::moreGamesMenuItemLabel.release();
    GameHarness game(linkTables());
    testsupport::startWithProperties(game, c.file);
    EXPECT_EQ(AppQELplim::useGetMoreGames, c.offered);
    EXPECT_EQ(game.app->hook_isGetMoreGamesEnabled(), c.offered);
    if (c.label) {
      ASSERT_TRUE(AppQELplim::moreGamesMenuItemLabel);
      EXPECT_EQ(text(AppQELplim::moreGamesMenuItemLabel), c.label);
    } else {
      EXPECT_FALSE(AppQELplim::moreGamesMenuItemLabel);
    }
  }
}

TEST_F(GameLink, WithoutALabelForTheLanguageTheOldLabelStays) {
  for (const char* file : {"GameLinkEnabled: TRUE\n", "GameLinkEnabled: FALSE\nGameLinkName-en: New\n"}) {
    SCOPED_TRACE(file);
    GameHarness game(linkTables());
    testsupport::startWithProperties(game, file);
    AppQELplim::moreGamesMenuItemLabel = new String(u"Old");
    AppQELplim::initGetMoreGames();
    EXPECT_EQ(text(AppQELplim::moreGamesMenuItemLabel), u"Old");
  }
}

TEST_F(GameLink, LabelEscapes) {
  struct Case {
    const char16_t* in;
    std::u16string out;
  };
  const Case cases[] = {
      {u"More Games", u"More Games"},
      {u"A\\u0042C", u"ABC"},
      {u"\\u00e9\\u00C9", u"\u00e9\u00c9"},
      {u"\\u0048\\u0069!", u"Hi!"},
      {u"\\ud83d\\ude00", u"\U0001F600"},
      {u"\\u12345", u"\u12345"},
      {u"\\u0041\\", u"A\\"},
      // The four characters after the escape, whatever they are, trimmed
      // and read as hexadecimal: a character that is no digit counts as 0.
      {u"\\uZZZZ", std::u16string(1, u'\0')},
      {u"\\u00g1", u"\u0001"},
      {u"\\u 41 x", u"Ax"},
      {u"a\\u    b", std::u16string(u"a") + u'\0' + u"b"},
      {u"\\u-041", u"\uFFBF"},
      // The next escape is looked for after the four characters.
      {u"\\u\\u0041", std::u16string(1, u'\0') + u"41"},
      {u"\\x0041", u"\\x0041"},
      {u"\\U0041", u"\\U0041"},
      // Escapes cut short by the end of the text stay literal text.
      {u"\\u", u"\\u"},
      {u"ab\\u1", u"ab\\u1"},
      {u"ab\\u12", u"ab\\u12"},
      {u"\\u0041\\u004", u"A\\u004"},
      {u"\\", u"\\"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    // Exactly as long as the text, so that a read past its end shows.
    Reference<String> in(new String(c.in));
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    Reference<String> out = AppQELplim::convertStringToUnicode(in);
    ASSERT_TRUE(out);
    EXPECT_EQ(text(out), c.out);
    EXPECT_NE(out.object, in.object);
  }
}

// The main menu offers the catalogue entry as a menu item behind predicate
// 15; choosing it leads to the confirmation view, whose "yes" opens the
// catalogue.
std::vector<testsupport::DbTableSpec> menuTables() {
  auto t = linkTables();
  t[defaultpkg::DB_COMMANDS].rows[defaultpkg::CMD_GET_MORE_GAMES] = {defaultpkg::COMMAND_SLOT_MENU_ITEM};
  t[defaultpkg::DB_COMMANDS].rows[defaultpkg::CMD_YES] = {defaultpkg::COMMAND_SLOT_PRIMARY};
  testsupport::setView(t, defaultpkg::VIEW_GET_MORE_GAMES, 0, 0, 32, 0, false, 0);
  testsupport::addTransition(t, defaultpkg::VIEW_MAIN_MENU, defaultpkg::CMD_GET_MORE_GAMES, 15, 0,
                             defaultpkg::VIEW_GET_MORE_GAMES);
  testsupport::addTransition(t, defaultpkg::VIEW_GET_MORE_GAMES, defaultpkg::CMD_YES, 0, 31,
                             defaultpkg::TARGET_CONSUME);
  return t;
}

TEST_F(GameLink, TheMenuEntryOpensTheCatalogueInTheBrowser) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    testsupport::resetCheatStatics();
    GameHarness game(menuTables());
    testsupport::startWithProperties(game, on ? "GameLinkEnabled: TRUE\nGameLinkName-en: More\n"
                                              : "GameLinkName-en: More\n");
    AppQELplim::enterView(defaultpkg::VIEW_MAIN_MENU, false);
    bool listed = false;
    for (int i = 0; i < AppQELplim::_menuItemCount; ++i) {
      listed = listed || AppQELplim::_menuItems[i] == defaultpkg::CMD_GET_MORE_GAMES;
    }
    EXPECT_EQ(listed, on);
    EXPECT_EQ(AppQELplim::_triggerNow(defaultpkg::CMD_GET_MORE_GAMES), on);
    EXPECT_EQ(AppQELplim::_currentView, on ? defaultpkg::VIEW_GET_MORE_GAMES : defaultpkg::VIEW_MAIN_MENU);
    EXPECT_TRUE(game.host.screen.openedUrls().empty());
    if (!on) continue;
    ASSERT_TRUE(AppQELplim::_triggerNow(defaultpkg::CMD_YES));
    ASSERT_EQ(game.host.screen.openedUrls().size(), 1u);
    EXPECT_EQ(game.host.screen.openedUrls()[0], PLIM_CATALOGUE_URL);
  }
}

}  // namespace

TEST_F(GameLink, TheConfirmationSaysTheApplicationWillClose) {
  GameHarness game(linkTables());
  EXPECT_EQ(text(game.app->getTextForView_GetMoreGames()),
            u"The application will now close, and the games catalog will open in the browser. Continue?");
}
