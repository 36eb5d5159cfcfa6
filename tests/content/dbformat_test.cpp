// The game's "/db" reader against the compiler's writer: words packed by
// the shared helpers unpack to what was packed, values written in a width
// read back as the shared rule says, and the reader is a pure function.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "contentc/Database.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/DatabaseReader.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/DbFormat.h"

using namespace defaultpkg;

namespace {

DbTables readBack(const std::vector<contentc::DbTable>& tables) {
  std::vector<std::uint8_t> bytes = contentc::serialiseDatabase(tables);
  DbTables out;
  std::string error = parseDbTables(bytes.data(), bytes.size(), out);
  EXPECT_EQ(error, "");
  return out;
}

TEST(DbFormat, WrittenValuesReadBackAsTheSharedRuleSays) {
  const int widths[] = {-1, 0, 1, 2, 3, 4, 5, 8};
  const std::int64_t values[] = {0, 1, -1, 127, 128, -128, -129, 300, 32767, -32768, 65535, 8388607, -8388609,
                                 INT_MAX, INT_MIN, 5000000000LL, -5000000000LL};
  for (int width : widths) {
    contentc::DbTable table{{width}, {}};
    for (std::int64_t v : values) table.rows.push_back({v});
    DbTables read = readBack({table});
    ASSERT_EQ(read.values.size(), 1u);
    ASSERT_EQ(read.values[0].size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) {
      std::int64_t v = values[i];
      SCOPED_TRACE(testing::Message() << "width " << width << " value " << v);
      EXPECT_EQ(read.values[0][i], dbformat::valueAsRead(v, width));
      EXPECT_EQ(dbformat::valueFits(v, width), read.values[0][i] == v);
    }
  }
}

TEST(DbFormat, PackedWordsUnpackToTheirParts) {
  struct Transition {
    int predicate, operation, target;
  };
  const Transition transitions[] = {
      {0, 0, TARGET_NONE},
      {predicate::hook_isMoreText | PREDICATE_NEGATE, operation::hook_toggleSounds, TARGET_BACK},
      {0xFF, 0xFF, TARGET_QUIT},
      {1, 1, VIEW_INITIAL_WAIT},
      {PREDICATE_NEVER, operation::hook_tickGame, FIRST_JUNCTION_ID + 300},
  };
  for (const Transition& t : transitions) {
    std::int32_t w = packTransition(t.predicate, t.operation, t.target);
    EXPECT_EQ(transitionPredicate(w), t.predicate);
    EXPECT_EQ(transitionOperation(w), t.operation);
    EXPECT_EQ(transitionTarget(w), t.target);
    // A branch reads its target unsigned: a special target is no place.
    EXPECT_EQ(branchTarget(w), t.target & 0xFFFF);
  }

  std::int32_t ops = packViewOperations(255, 1, 128, 200);
  EXPECT_EQ(viewTickOperation(ops), 255);
  EXPECT_EQ(viewExitOperation(ops), 1);
  EXPECT_EQ(viewEnterOperation(ops), 128);
  EXPECT_EQ(viewOnceOperation(ops), 200);
  EXPECT_LT(ops, 0);

  std::int32_t timing = packViewTiming(true, THREAD_NONE, 65535);
  EXPECT_TRUE(viewRepaintsEveryFrame(timing));
  EXPECT_EQ(viewThreadSlot(timing), THREAD_NONE);
  EXPECT_EQ(viewTimeoutMs(timing), 65535);
  EXPECT_FALSE(viewRepaintsEveryFrame(packViewTiming(false, 2, 6000)));

  std::int32_t component = packViewComponent(COMPONENT_TEXT_BOX, TEXT_BOX_COUNT - 1, 207);
  EXPECT_EQ(viewComponentKind(component), COMPONENT_TEXT_BOX);
  EXPECT_EQ(viewTextBox(component), TEXT_BOX_COUNT - 1);
  EXPECT_EQ(viewTextStringId(component) + VIEW_TEXT_STRING_OFFSET, STRING_COUNT - 1);

  // Keys of one view differ for every trigger, NO_TRIGGER included.
  EXPECT_NE(transitionKey(VIEW_GAME, NO_TRIGGER), transitionKey(VIEW_GAME, TRIGGER_PAUSE_SLIDER));
  EXPECT_EQ(transitionKey(VIEW_GAME, NO_TRIGGER) & 0xFFFF, VIEW_GAME);
  EXPECT_EQ(transitionKey(VIEW_GAME, NO_TRIGGER) >> 16, NO_TRIGGER);
}

TEST(DbFormat, TheReaderKeepsNoState) {
  AppQELplim::_dbTables.release();
  AppQELplim::_dbRowSizes.release();
  std::vector<std::uint8_t> good = contentc::serialiseDatabase({{{1, 2}, {{1, -2}, {3, 400}}}, {{}, {}}});
  DbTables out;
  ASSERT_EQ(parseDbTables(good.data(), good.size(), out), "");
  EXPECT_EQ(out.columns, (std::vector<int>{2, 0}));
  EXPECT_EQ(out.values[0], (std::vector<int>{1, -2, 3, 400}));
  EXPECT_FALSE(AppQELplim::_dbTables);
  // The same bytes give the same tables; a damaged copy leaves nothing.
  DbTables again;
  ASSERT_EQ(parseDbTables(good.data(), good.size(), again), "");
  EXPECT_EQ(again.values, out.values);
  std::string error = parseDbTables(good.data(), good.size() - 1, out);
  EXPECT_NE(error.find("table 1 is cut off"), std::string::npos) << error;
  EXPECT_TRUE(out.columns.empty());
  EXPECT_TRUE(out.values.empty());
}

}  // namespace
