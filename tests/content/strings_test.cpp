// The string compiler: en.txt sources with their faults, the rules it
// derives from the view flow, and the bytes it writes.
#include <gtest/gtest.h>

#include "contentc/Bundle.h"
#include "contentc/Strings.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace {

using contentc::Diagnostic;

// Font 0 draws the letters, the digits and a few signs; font 4 draws nothing.
contentc::CompiledFonts someFonts() {
  contentc::CompiledFonts fonts;
  for (int f : {0, 2, 11}) {
    fonts.fonts[f].drawn = true;
    for (char16_t c = u' '; c < 127; ++c) {
      if (c != u'#') fonts.fonts[f].available.insert(c);
    }
  }
  fonts.fonts[1] = fonts.fonts[11];
  return fonts;
}

std::vector<Diagnostic> compile(const std::string& source, contentc::StringTable& table,
                                const contentc::FlowModel& flow = {}) {
  std::vector<Diagnostic> d;
  if (contentc::parseStrings("en.txt", source, false, table, d)) contentc::checkStrings(flow, someFonts(), table, d);
  return d;
}

TEST(StringCompiler, FaultsAreNamedWithTheirLine) {
  struct Case {
    const char* source;
    int line;
    const char* fault;
  } cases[] = {
      {"@groups basic\n@check line LABEL 0\n5 = a {q} tag\n", 3, "unknown tag {q}"},
      {"@groups basic\n@check line LABEL 0\n5 = open {c\n", 3, "'{' without its '}'"},
      {"@groups basic\n@check line LABEL 0\n5 = stray }\n", 3, "'{' without its '}'"},
      {"@groups basic\n@check line LABEL 0\n5 = score {0}\n", 3, "tag {0} is not one the game fills in"},
      {"@groups basic\n@check line LABEL 0\n5 = no #hash\n", 3, "font 0 has no glyph for '#'"},
      {"@groups basic\n@check line LABEL 4\n5 = plain\n", 3, "font 4, which draws nothing"},
      {"@groups basic\n5 = one\n5 = two\n", 3, "already defined at line 2"},
      {"@groups basic\n304 = past the table\n", 2, "a string id is 0 to 303"},
      {"5 = no groups\n", 1, "no @groups"},
      {"@groups basic lunch\n", 1, "unknown resource group \"lunch\""},
      {"@check line NOWHERE 0\n", 1, "expected \"@check"},
  };
  for (const Case& c : cases) {
    contentc::StringTable table;
    std::vector<Diagnostic> d = compile(c.source, table);
    ASSERT_FALSE(d.empty()) << c.source;
    EXPECT_EQ(d[0].where.line, c.line) << c.source;
    EXPECT_NE(d[0].message.find(c.fault), std::string::npos) << c.source << " gave " << d[0].message;
  }
}

TEST(StringCompiler, ContinuationsGroupsFillsAndRules) {
  contentc::StringTable table;
  std::vector<Diagnostic> d = compile(
      "# a comment\n"
      "@groups menu outro\n"
      "@check scroll TEXT_BOX_CONTENT 2\n"
      "@check+ line LABEL 0\n"
      "@fill 0=12 1=blue\n"
      "7 (0 1) = {h}Title|\n"
      "  first line\n"
      "  and more {0} {1}\n"
      "@check none\n"
      "8 = {c}\n",
      table);
  ASSERT_TRUE(d.empty()) << d[0].text();
  const contentc::StringEntry& e = table.entries.at(7);
  EXPECT_EQ(e.text, u"{h}Title|first line and more {0} {1}");
  EXPECT_EQ(e.widest.at(0), u"12");
  EXPECT_EQ(e.widest.at(1), u"blue");
  EXPECT_EQ(e.groups, 2 | 8);
  ASSERT_EQ(e.rules.size(), 2u);
  EXPECT_EQ(e.rules[0].type, 2);
  EXPECT_EQ(e.rules[0].element, contentc::elementIndex("TEXT_BOX_CONTENT"));
  EXPECT_EQ(e.rules[1].element, 35);
  EXPECT_TRUE(table.entries.at(8).rules.empty());
  contentc::TableDef groups = contentc::stringGroupsTable(table, "en.txt");
  EXPECT_EQ(groups.rows.size(), 304u);
  EXPECT_EQ(groups.rows[7][0], 10);
  EXPECT_EQ(groups.rows[9][0], 0);
}

// Fonts with metrics: font 0 advances every character by 10 ('i' by 4) and
// draws 2 pixels past it (an outline), lines 20 high; font 2 the same
// without the outline.
contentc::CompiledFonts measuringFonts() {
  contentc::CompiledFonts fonts = someFonts();
  for (int f : {0, 2}) {
    contentc::FontInfo& info = fonts.fonts[f];
    info.cellWidth = 12;
    info.spanFirst = 32;
    info.spanLast = 126;
    info.lineHeight = 20;
    for (char16_t c = u' '; c < 127; ++c) {
      info.advance[c] = c == u'i' ? 4 : 10;
      info.ink[c] = info.advance[c] + (f == 0 ? 2 : 0);
    }
  }
  return fonts;
}

TEST(StringCompiler, EveryTextMustFitWhereItIsDrawnWithItsTagsAtTheirWidest) {
  const std::string x23(23, 'x'), x24(24, 'x'), x33(33, 'x');
  auto words = [](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += i ? " xxxx" : "xxxx";
    return t;
  };
  struct Case {
    std::string source;
    const char* fault;  // null: fits
  } cases[] = {
      // LIST_ITEM_LABEL is 234 wide.
      {"@check line LIST_ITEM_LABEL 2\n5 = " + x23 + "\n", nullptr},
      {"@check line LIST_ITEM_LABEL 2\n5 = " + x24 + "\n", "is drawn 240 pixels wide, its place 234"},
      {"@check line LIST_ITEM_LABEL 2\n@fill 0=" + x23 + "\n5 (0) = {0}\n", nullptr},
      {"@check line LIST_ITEM_LABEL 2\n@fill 0=" + x23 + "\n5 (0) = a{0}\n", "240 pixels wide"},
      {"@check line LIST_ITEM_LABEL 2\n5 (0) = a{0}\n", "no widest value"},
      {"@check none\n5 (0) = a{0}\n", nullptr},
      // The city view spans the screen (320): a centred line 318 wide is
      // narrower than the place, but its outline leaves the screen.
      {"@check box VIEWPORT 0\n5 = {c}" + std::string(31, 'x') + "i yy\n", nullptr},
      {"@check box VIEWPORT 0\n5 = {c}" + std::string(31, 'x') + "ii yy\n", "drawn 321 pixels wide, its place 320"},
      {"@check box VIEWPORT 2\n5 = {c}" + std::string(31, 'x') + "ii yy\n", nullptr},
      {"@check box VIEWPORT 0\n5 = " + x33 + "\n", "a word is wider than its place"},
      // SMALL_TEXT_BOX_CONTENT is 218 x 86: four lines of 20 fit, five do not,
      // unless the box scrolls.
      {"@check box SMALL_TEXT_BOX_CONTENT 2\n5 = a|b|c|d\n", nullptr},
      {"@check box SMALL_TEXT_BOX_CONTENT 2\n5 = a|b|c|d|e\n", "100 pixels high, its place 86"},
      {"@check scroll SMALL_TEXT_BOX_CONTENT 2\n5 = a|b|c|d|e\n", nullptr},
      // A speech bubble (the box 253 x 208) is measured 213 wide: four
      // words of "xxxx" a line there, five where it is drawn. 28 words
      // measure 7 lines and get a bubble of their height; 36 measure 9 and
      // get the whole bubble, though they are drawn in 8, less than its
      // height; 48 are drawn in 10 and fill it.
      {"@check scroll SPEECH_TEXT 2\n5 = " + words(28) + "\n", nullptr},
      {"@check scroll SPEECH_TEXT 2\n5 = " + words(36) + "\n", "speech bubble is drawn 269 pixels high for 160"},
      {"@check scroll SPEECH_TEXT 2\n5 = " + words(48) + "\n", nullptr},
  };
  for (const Case& c : cases) {
    contentc::StringTable table;
    std::vector<Diagnostic> d;
    ASSERT_TRUE(contentc::parseStrings("en.txt", "@groups basic\n" + c.source, false, table, d)) << c.source;
    contentc::checkStrings({}, measuringFonts(), table, d);
    if (!c.fault) {
      EXPECT_TRUE(d.empty()) << c.source << " gave " << d[0].message;
      continue;
    }
    ASSERT_FALSE(d.empty()) << c.source;
    EXPECT_NE(d[0].message.find(c.fault), std::string::npos) << c.source << " gave " << d[0].message;
  }
}

TEST(StringCompiler, TheViewFlowAddsRulesForItsTextBoxesAndLabels) {
  contentc::CompiledFlow flow = contentc::compileFlow(
      {{"t.flow",
        "command CMD_OK COMMAND_SLOT_PRIMARY\ncommand CMD_HELP COMMAND_SLOT_MENU_ITEM\n"
        "command CMD_YES COMMAND_SLOT_PRIMARY\ncommand CMD_NO COMMAND_SLOT_SECONDARY\n"
        "view VIEW_CONFIRM_EXIT\n  textbox 1 string 102\n  on CMD_YES -> TARGET_QUIT\n  on CMD_NO -> TARGET_BACK\n"}},
      {});
  ASSERT_TRUE(flow.ok()) << flow.diagnostics[0].text();
  contentc::StringTable table;
  std::vector<Diagnostic> d = compile("@groups basic\n13 = OK\n55 = Help\n102 = Leave?\n", table, flow.model);
  ASSERT_TRUE(d.empty()) << d[0].text();
  ASSERT_EQ(table.entries.at(102).rules.size(), 1u);
  EXPECT_EQ(table.entries.at(102).rules[0].type, 2);
  EXPECT_EQ(table.entries.at(102).rules[0].element, contentc::elementIndex("SMALL_TEXT_BOX_CONTENT"));
  EXPECT_EQ(table.entries.at(102).rules[0].font, 11);
  EXPECT_EQ(table.entries.at(13).rules[0].element, contentc::elementIndex("BUTTON_PRIMARY"));
  EXPECT_EQ(table.entries.at(55).rules[0].element, contentc::elementIndex("LIST_ITEM_LABEL"));
  // The rule file: id, count, then 3 bytes for a line and 4 for a box.
  std::vector<std::uint8_t> rules = contentc::encodeCheckRules(table);
  std::vector<std::uint8_t> expected = {0, 13, 1, 0, 23, 0, 0, 55, 1, 0, 29, 0, 0, 102, 1, 2, 52, 11, 0, 0xFF, 0xFF};
  EXPECT_EQ(rules, expected);
}

// A question's text box that scrolls offers More on the primary key in
// place of Yes: the question must show whole, and a line whose bottom
// reaches the box's bottom edge counts as cut off. SMALL_TEXT_BOX_CONTENT
// is 86 pixels high.
TEST(StringCompiler, AQuestionAnsweredByYesShowsWholeWithoutMore) {
  struct Case {
    const char* what;
    const char* view;
    const char* answers;
    int lineHeight;
    const char* text;
    bool refused;
  } cases[] = {
      {"four lines of 20", "VIEW_CONFIRM_EXIT", "on CMD_YES -> TARGET_QUIT\n  on CMD_NO -> TARGET_BACK\n", 20, "a|b|c|d", false},
      {"five lines of 20", "VIEW_CONFIRM_EXIT", "on CMD_YES -> TARGET_QUIT\n  on CMD_NO -> TARGET_BACK\n", 20, "a|b|c|d|e", true},
      {"two lines of 43 end on the edge", "VIEW_CONFIRM_EXIT", "on CMD_YES -> TARGET_QUIT\n  on CMD_NO -> TARGET_BACK\n", 43, "a|b", true},
      {"two lines of 42", "VIEW_CONFIRM_EXIT", "on CMD_YES -> TARGET_QUIT\n  on CMD_NO -> TARGET_BACK\n", 42, "a|b", false},
      {"no question: OK pages on", "VIEW_TRAINING_INFO", "on CMD_OK -> TARGET_BACK\n  on CMD_BACK -> TARGET_BACK\n", 20, "a|b|c|d|e", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    contentc::CompiledFlow flow = contentc::compileFlow(
        {{"t.flow", std::string("command CMD_OK COMMAND_SLOT_PRIMARY\ncommand CMD_YES COMMAND_SLOT_PRIMARY\n"
                                "command CMD_NO COMMAND_SLOT_SECONDARY\ncommand CMD_BACK COMMAND_SLOT_SECONDARY\n"
                                "view ") +
                        c.view + "\n  textbox 1 string 102\n  " + c.answers}},
        {});
    ASSERT_TRUE(flow.ok()) << flow.diagnostics[0].text();
    contentc::CompiledFonts fonts = measuringFonts();
    fonts.fonts[2].lineHeight = c.lineHeight;
    fonts.fonts[11] = fonts.fonts[2];
    contentc::StringTable table;
    std::vector<Diagnostic> d;
    ASSERT_TRUE(contentc::parseStrings("en.txt", std::string("@groups basic\n@check none\n13 = OK\n17 = Yes\n102 = ") +
                                                    c.text + "\n",
                                       false, table, d));
    contentc::checkStrings(flow.model, fonts, table, d);
    bool refused = false;
    for (const Diagnostic& x : d) refused = refused || x.message.find("More would stand in for Yes") != std::string::npos;
    EXPECT_EQ(refused, c.refused) << (d.empty() ? "" : d[0].text());
  }
}

// The questions with a text of their own are checked with every text the
// game picks for them: the tilt prompt, and the control question by touch
// or by tilt, with the training's line after it. SMALL_TEXT_BOX_CONTENT
// holds four lines of 20.
TEST(StringCompiler, AQuestionWithItsOwnTextShowsWholeInEveryForm) {
  struct Case {
    const char* what;
    const char* view;
    const char* s296;
    const char* s299;
    const char* s300;
    const char* s301;
    std::vector<std::string> refused;  // the strings named in the refusals
  } cases[] = {
      {"all fit", "VIEW_IN_GAME_TILT_CONFIRM", "a", "a|b", "a|b", "|c|d", {}},
      {"the training's line makes five", "VIEW_IN_GAME_TILT_CONFIRM", "a", "a|b", "a|b|c", "|d|e|f",
       {"string 299 + 301", "string 300 + 301"}},
      {"tilt alone is too long", "VIEW_IN_GAME_TILT_CONFIRM", "a", "a", "a|b|c|d|e", "|f",
       {"string 300)", "string 300 + 301"}},
      {"the tilt prompt fits", "VIEW_ENABLE_TILT_CONTROLS_PROMPT", "a|b|c|d", "a", "a", "a", {}},
      {"the tilt prompt is too long", "VIEW_ENABLE_TILT_CONTROLS_PROMPT", "a|b|c|d|e", "a", "a", "a",
       {"string 296)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    contentc::CompiledFlow flow = contentc::compileFlow(
        {{"t.flow", std::string("command CMD_YES COMMAND_SLOT_PRIMARY\ncommand CMD_NO COMMAND_SLOT_SECONDARY\n"
                                "view ") +
                        c.view + "\n  textbox 1 custom\n  on CMD_YES -> TARGET_BACK\n  on CMD_NO -> TARGET_BACK\n"}},
        {});
    ASSERT_TRUE(flow.ok()) << flow.diagnostics[0].text();
    contentc::CompiledFonts fonts = measuringFonts();
    fonts.fonts[11] = fonts.fonts[2];
    contentc::StringTable table;
    std::vector<Diagnostic> d;
    ASSERT_TRUE(contentc::parseStrings("en.txt",
                                       std::string("@groups basic\n@check none\n17 = Yes\n296 = ") + c.s296 +
                                           "\n299 = " + c.s299 + "\n300 = " + c.s300 + "\n301 = " + c.s301 + "\n",
                                       false, table, d));
    contentc::checkStrings(flow.model, fonts, table, d);
    std::vector<std::string> refusals;
    for (const Diagnostic& x : d) {
      if (x.message.find("More would stand in for Yes") != std::string::npos) refusals.push_back(x.message);
    }
    EXPECT_EQ(refusals.size(), c.refused.size()) << (refusals.empty() ? "" : refusals[0]);
    for (const std::string& r : c.refused) {
      bool named = false;
      for (const std::string& m : refusals) named = named || m.find(r) != std::string::npos;
      EXPECT_TRUE(named) << r;
    }
  }
}

TEST(StringCompiler, TextIsWrittenAsModifiedUtf8) {
  std::vector<std::uint8_t> b = contentc::encodeStrings({{1, u"A\u00e9\u2022"}, {2, std::u16string(1, u'\0')}});
  std::vector<std::uint8_t> expected = {'S', 'T', 'R', 0, 2,
                                        0, 1, 0, 8, 0, 6, 'A', 0xC3, 0xA9, 0xE2, 0x80, 0xA2,
                                        0, 2, 0, 4, 0, 2, 0xC0, 0x80};
  EXPECT_EQ(b, expected);
}

}  // namespace
