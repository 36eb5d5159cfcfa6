// Every number the content compiler reads is read whole and checked against
// the field it goes into: a value too large for it, or a word that is no
// number, is refused with its file and line, never cut down or dropped.
// A definition the game needs and the sources lack names the file (or
// folder) it belongs in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/ContentFiles.h"
#include "contentc/Audio.h"
#include "contentc/Bundle.h"
#include "contentc/Fonts.h"
#include "contentc/Levels.h"
#include "contentc/Numbers.h"
#include "contentc/Outfits.h"
#include "contentc/Properties.h"
#include "contentc/Source.h"
#include "contentc/Strings.h"
#include "contentc/Validate.h"

namespace {

using contentc::Diagnostic;
using contentc::NumberForm;

// Puts every diagnostic into one string, each ended by a newline, so a test can search for a
// message without knowing how many others came with it or in what order. No diagnostics give an
// empty string, in which no expected fault can be found.
std::string textOf(const std::vector<Diagnostic>& diagnostics) {
  std::string all;
  for (const Diagnostic& d : diagnostics) all += d.text() + "\n";
  return all;
}

TEST(ContentNumbers, AWordIsReadWholeInItsForm) {
  // A refused row carries 0 as its value only to fill the field; the loop compares values just for
  // rows with ok set. The 64-bit edge is tried on both sides: 9223372036854775808 is accepted with
  // a minus sign and refused without one, since the negative range reaches one further. The Hex
  // form takes bare digits only, so both a sign and an 0x prefix are refused there.
  struct Case {
    const char* word;
    NumberForm form;
    bool ok;
    long long value;
  } cases[] = {
      {"42", NumberForm::Decimal, true, 42},
      {"-7", NumberForm::Decimal, true, -7},
      {"-9223372036854775808", NumberForm::Decimal, true, INT64_MIN},
      {"9223372036854775808", NumberForm::Decimal, false, 0},  // past 64 bits
      {"", NumberForm::Decimal, false, 0},
      {"-", NumberForm::Decimal, false, 0},
      {"+5", NumberForm::Decimal, false, 0},
      {"12x", NumberForm::Decimal, false, 0},
      {"1e2", NumberForm::Decimal, false, 0},
      {"0x10", NumberForm::Decimal, false, 0},
      {"0x10", NumberForm::Prefixed, true, 16},
      {"-0x10", NumberForm::Prefixed, true, -16},
      {"010", NumberForm::Prefixed, true, 10},  // no octal
      {"0x", NumberForm::Prefixed, false, 0},
      {"0XfF", NumberForm::Prefixed, true, 255},
      {"0x1g", NumberForm::Prefixed, false, 0},
      {"ff8000", NumberForm::Hex, true, 0xff8000},
      {"-12345", NumberForm::Hex, false, 0},
      {"0xff", NumberForm::Hex, false, 0},
  };
  for (const Case& c : cases) {
    // An empty optional means the word was refused. That keeps a refusal apart from a word that
    // really reads as 0.
    std::optional<long long> v = contentc::readWhole(c.word, c.form);
    EXPECT_EQ(v.has_value(), c.ok) << '"' << c.word << '"';
    // Testing v again matters because EXPECT_EQ lets the loop go on after a wrong refusal, and
    // reading an empty optional would be undefined.
    if (c.ok && v) {
      EXPECT_EQ(*v, c.value) << c.word;
    }
  }
  std::string error;
  // This overload also takes the two bounds, the words that name the number, and a string for the
  // fault. It tells two failures apart: 256 reads well but lies outside 0 to 255, while 2.5 is no
  // whole number at all, so no range is mentioned.
  EXPECT_FALSE(contentc::readWhole("256", 0, 255, "a byte", error));
  EXPECT_EQ(error, "a byte \"256\" is not between 0 and 255");
  EXPECT_FALSE(contentc::readWhole("2.5", 0, 255, "a byte", error));
  EXPECT_EQ(error, "a byte \"2.5\" is not a whole number");
  // The bounds are inclusive: -3 is accepted where -3 is the lowest value allowed.
  EXPECT_EQ(contentc::readWhole("-3", -3, 3, "x", error), -3);
}

// One faulty source and the message it must produce. The text is a std::string because many cases
// join a shared opening to their own faulty line.
struct SourceCase {
  const char* what;
  std::string text;
  const char* fault;  // the whole "file:line: message", or a start of it
};

// Runs each text through the compiler the caller wraps in faults, which returns that run's
// diagnostics as one string. The match is by substring, so further diagnostics in the same run do
// not fail a case. EXPECT rather than ASSERT lets the remaining cases run after a failure, and the
// full output is printed with the case's label.
void expectEach(const std::vector<SourceCase>& cases, const std::function<std::string(const std::string&)>& faults) {
  for (const SourceCase& c : cases) {
    const std::string all = faults(c.text);
    EXPECT_NE(all.find(c.fault), std::string::npos) << c.what << ":\n" << all;
  }
}

TEST(ContentNumbers, TheFontSourceRefusesNumbersItsFieldsCannotHold) {
  const std::string chars = "chars 32-126\n";
  // The large values are picked to look valid once cut down. 4294967305 is 2^32 + 9, so its low 32
  // bits are 9, a permitted font id; 65536 leaves 0 in a byte. A compiler that narrowed before
  // checking its range would accept them, and the expected message would be missing.
  expectEach(
      {
          {"a metric past its byte", chars + "font 9 fixed 14 11 8 65536\n",
           "f.txt:2: a fixed next advance \"65536\" is not between 0 and 255"},
          {"a negative metric", chars + "font 9 fixed -1 11 8 8\n",
           "f.txt:2: a fixed height \"-1\" is not between 0 and 255"},
          {"a metric with a tail", chars + "font 9 fixed 14 11 8x 8\n",
           "f.txt:2: a fixed first advance \"8x\" is not a whole number"},
          {"an id with a tail", chars + "font 9x fixed 14 11 8 8\n", "f.txt:2: a font id is 0 to 12"},
          {"an id that wraps to 9", chars + "font 4294967305 fixed 14 11 8 8\n", "f.txt:2: a font id is 0 to 12"},
          {"an alias that wraps to 0", chars + "font 3 alias 4294967296\n", "f.txt:2: an alias names another font"},
          {"a range end past the characters", "chars 32-4294967328\n", "f.txt:1: characters lie between 32 and 32767"},
          {"a character with a tail", "chars 32x\n", "f.txt:1: bad character \"32x\""},
          {"a range of two dashes", "chars 32--40\n", "f.txt:1: bad range \"32--40\""},
          {"a face size with a tail", chars + "font 0 bitmap Face 12px\n", "f.txt:2: a face size is 6 to 64 pixels"},
          {"a gap with a tail", chars + "font 0 bitmap Face 12 gap=2x\n", "f.txt:2: bad font setting \"gap=2x\""},
          {"an outline radius with a tail", chars + "font 0 bitmap Face 12 outline=000000:1x\n",
           "f.txt:2: bad font setting \"outline=000000:1x\""},
          {"a shadow offset past its bound", chars + "font 0 bitmap Face 12 shadow=000000:1,4294967297\n",
           "f.txt:2: bad font setting"},
          {"a signed colour", chars + "font 0 bitmap Face 12 fill=-12345\n", "f.txt:2: bad font setting \"fill=-12345\""},
          {"an outfit with a tail", chars + "font 0 bitmap Face 12 outfit=1x\n",
           "f.txt:2: bad font setting \"outfit=1x\""},
      },
      [](const std::string& text) {
        // Fonts and diagnostics are made anew for each case, so nothing defined or reported by one
        // text can affect the next. The path names no real folder: the expected faults have to
        // come from the text alone.
        contentc::CompiledFonts fonts;
        std::vector<Diagnostic> d;
        contentc::compileFonts("f.txt", text, "/nonexistent", fonts, d);
        return textOf(d);
      });
}

TEST(ContentNumbers, TheArtSourceRefusesNumbersItsFieldsCannotHold) {
  const std::string outfit = "outfit 106 x\n  groups menu\n  size 4 4\n";
  // Two size cases end in different messages. 0300 is read as decimal 300 and then fails the 1 to
  // 255 check, whereas octal 192 would have passed it. 4294967297 is not taken as a size number at
  // all, so the expected form of the line is reported.
  expectEach(
      {
          {"an outfit id that wraps to 0", "outfit 4294967296 x\n  size 4 4\n  draw swatch\n",
           "t.art:1: an outfit id is 0 to 169"},
          {"a frame past an int", outfit + "  draw zone frame=2147483648\n",
           "t.art:4: \"frame\" \"2147483648\" is not between 0 and 10"},
          {"a frame past the tiles", outfit + "  draw zone frame=11\n", "t.art:4: \"frame\" \"11\" is not between 0 and 10"},
          {"a step with a tail", outfit + "  draw attack step=2x\n", "t.art:4: \"step\" \"2x\" is not a whole number"},
          {"a colour index past the hues", outfit + "  draw disc colors=1,9\n",
           "t.art:4: a colour of \"colors\" \"9\" is not between 0 and 8 (or n for none)"},
          {"a colour that is no number", outfit + "  draw swatch color=red\n", "t.art:4: \"color\" \"red\" is not a whole number"},
          {"a frame time past an int", outfit + "  frames 2 time 4294967296\n  draw swatch\n",
           "t.art:4: expected \"frames N time MS\""},
          {"columns past the cells", "outfit 5 x\n  size 4 4\n  cells 2 columns 2147483647\n  draw swatch\n",
           "t.art:3: expected \"cells N [columns C]\" with N 1 to 255 and C 1 to N"},
          {"a leading zero read as decimal, not octal (0300, not 192)", "outfit 5 x\n  size 0300 4\n  draw swatch\n",
           "t.art:2: a cell is 1 to 255 pixels wide and high"},
          {"a size that wraps to 1", "outfit 5 x\n  size 4294967297 4\n  draw swatch\n", "t.art:2: expected \"size A B\""},
      },
      [](const std::string& text) {
        return textOf(contentc::compileArt({{"t.art", text}}, contentc::ArtOptions{}).diagnostics);
      });
}

TEST(ContentNumbers, TheFlowSourceRefusesNumbersItsFieldsCannotHold) {
  // An id that is too large is quoted back in full, as in "text box 4294967296", which shows it
  // was still whole when it was checked. 4294967393 is 2^32 + 97, and 97 is the first string id a
  // view may use, so a cut to 32 bits would have made it valid. The row value does not fit even 64
  // bits and is reported as a bad value instead.
  expectEach(
      {
          {"a text box that wraps to 0", "view VIEW_MAIN_MENU\n  textbox 4294967296 custom\n",
           "case.flow:2: text box 4294967296 does not exist (0 to 4)"},
          {"a string id that wraps to a text", "view VIEW_MAIN_MENU\n  textbox 0 string 4294967393\n",
           "case.flow:2: string 4294967393 cannot be a view text (97 to 303)"},
          {"columns that wrap to 1", "table DB_LEVELS columns 4294967297\n", "case.flow:1: a table needs 1 to"},
          {"a timeout with a tail", "view VIEW_MAIN_MENU\n  timeout 10ms\n", "case.flow:2: bad number \"10ms\""},
          {"a signed colour", "image a.png 1 1 0x-12345\n", "case.flow:1: bad colour \"0x-12345\""},
          {"a row value past 64 bits", "table DB_LEVELS columns 1\n  row 99999999999999999999\n",
           "case.flow:2: bad value \"99999999999999999999\""},
      },
      [](const std::string& text) {
        // A new model for each case keeps a view or table parsed from one text out of the next.
        contentc::FlowModel model;
        std::vector<Diagnostic> d;
        contentc::parseSource("case.flow", text, model, d);
        return textOf(d);
      });
}

TEST(ContentNumbers, TheLevelStringSoundAndPropertySourcesRefuseBadNumbers) {
  expectEach({{"a block past 64 bits", "level 99999999999999999999\n",
               "t.level:1: expected \"level N\" with a block from 0 to 16"},
              {"a block with a tail", "level 3x\n", "t.level:1: expected \"level N\" with a block from 0 to 16"}},
             [](const std::string& text) {
               // Only the errors are returned for matching. A bad block number that was reported
               // as a mere warning would therefore fail the case.
               std::vector<Diagnostic> errors, warnings;
               contentc::compileLevel("t.level", text, errors, warnings);
               return textOf(errors);
             });
  expectEach({{"a filled tag with a tail", "@groups basic\n5 (1 2x) = a {1}\n",
               "en.txt:2: a filled tag \"2x\" is not a whole number"},
              {"a filled tag past the tags", "@groups basic\n5 (100) = a\n",
               "en.txt:2: a filled tag \"100\" is not between 0 and 99"},
              {"a string id past 64 bits", "@groups basic\n99999999999999999999 = a\n",
               "en.txt:2: bad string id \"99999999999999999999\""}},
             [](const std::string& text) {
               contentc::StringTable table;
               std::vector<Diagnostic> d;
               contentc::parseStrings("en.txt", text, false, table, d);
               return textOf(d);
             });
  // Starts with a newline so that it can follow an effect's header directly: the header keeps its
  // line number and the tone becomes the line below it.
  const std::string tone = "\n  tone sine 0 0.1 freq 440\n";
  // Both fractions would be in range if read as floating point: 1e2 is 100, within 40 to 240, and
  // 3.0 is slot 3. They are refused for their form, not their size.
  expectEach({{"a shared slot below 0", "effect 3 x shares -5 groups game\n",
               "t.sound:1: \"shares\" needs a slot number 0 to 32"},
              {"a tempo written as a fraction", "song 0 s groups basic\ntempo 1e2\n",
               "t.sound:2: a tempo is 40 to 240 beats a minute"},
              {"a slot written as a fraction", "effect 3.0 x groups game" + tone, "t.sound:1: a sound slot is 0 to 32"}},
             [](const std::string& text) {
               contentc::SoundOptions options;
               // Rendering is turned off because only the diagnostics are looked at here.
               options.render = false;
               return textOf(contentc::compileSounds({{"t.sound", text}}, options).diagnostics);
             });
  // 4294967296 is 2^32, which would become 0 in a 32-bit int and so look like a valid byte count.
  // The message gives the largest int, 2147483647, as the upper limit.
  expectEach({{"a data size past an int", "MIDlet-Name: a\nMIDlet-Version: 1\nMIDlet-Data-Size: 4294967296\n",
               "plim.cfg:3: MIDlet-Data-Size must be a decimal byte count from 0 to 2147483647"}},
             [](const std::string& text) {
               std::vector<Diagnostic> d;
               contentc::PropertyRules rules;
               rules.release = true;
               contentc::checkProperties("plim.cfg", text, rules, d);
               return textOf(d);
             });
}

TEST(ContentNumbers, AMissingDefinitionNamesTheFileItBelongsIn) {
  contentc::SoundOptions options;
  // With complete set, the compiler also reports what the game needs and the sources do not
  // define. The small sources below depend on this to produce their faults.
  options.complete = true;
  options.render = false;
  const std::string tone = "\n  tone sine 0 0.1 freq 440\n";
  std::string sounds = textOf(contentc::compileSounds(
      {{"content/sound/a.sound", "effect 11 x groups game" + tone + "song 21 s groups basic\n"}}, options).diagnostics);
  // The missing ones of a kind in one line, in the one file that holds the
  // others of that kind.
  EXPECT_NE(sounds.find("content/sound/a.sound: the game plays effects from slots 12 to "), std::string::npos)
      << sounds;
  // The end of the list is matched apart from its start, so the slots named between them are not
  // fixed by this test.
  EXPECT_NE(sounds.find(" 32, which no source defines"), std::string::npos) << sounds;
  // Defined, but as the wrong kind: named where it is written.
  EXPECT_NE(sounds.find("content/sound/a.sound:3: the game plays an effect from slot 21, not music"),
            std::string::npos)
      << sounds;

  contentc::ValidationOptions complete;
  complete.complete = true;
  // The commands come from the real content, while the other two files hold one definition each.
  // One view out of 69 leaves 68 missing, and each shortage has to be reported under the file that
  // holds the others of its kind.
  contentc::CompiledFlow flow = contentc::compileFlow(
      {{"commands.flow", content_test::readText(content_test::kContentDir + "/commands.flow")},
       {"views.flow", "view VIEW_MAIN_MENU\n  repaint\n"},
       {"tables.flow", "table DB_STRING_GROUPS columns 1\n"}},
      complete);
  const std::string all = textOf(flow.diagnostics);
  EXPECT_NE(all.find("views.flow: 68 of the 69 views are not defined: VIEW_"), std::string::npos) << all;
  EXPECT_NE(all.find("tables.flow: "), std::string::npos) << all;
  EXPECT_NE(all.find(" tables are not defined: DB_"), std::string::npos) << all;
  // A definition that does not exist has no line to point at, so the message must give the file
  // name alone. Neither a line number of 0 nor "(product)" in place of a file may appear in any of
  // the diagnostics.
  EXPECT_EQ(all.find("(product)"), std::string::npos) << all;
  EXPECT_EQ(all.find(":0:"), std::string::npos) << all;
}

}  // namespace
