/*
 * Compiles fixture view graphs to "/db" bytes and drives a recording game through them. Hooks and
 * painters log their calls, and a test decides through the recorder's maps which predicates hold
 * and what an operation does beyond being logged. The flow can run alone, parsed from the bytes
 * the harness keeps, or within the whole game, started over the "/db" file. Touches go to the
 * static canvas, and virtual time must then advance for ticks to run.
 */
#include "support/ViewFlowHarness.h"

#include <gtest/gtest.h>

#include <fstream>

#include "contentc/Bundle.h"
#include "contentc/Codes.h"
#include "contentc/Source.h"
#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/StaticInitializationService.h"
#include "defaultpkg/formats/DbFormat.h"
#include "support/GameHarness.h"

namespace testsupport {

using defaultpkg::AppQELplim;

namespace {

// The data tables as long and wide as their readers read, all zeros, so
// that a fixture of the view flow alone makes a "/db" the game loads.
std::string withDataTables(const std::string& source) {
  std::string out = source;
  // Without the line break, the first generated table line would join the fixture's last line.
  if (!out.empty() && out.back() != '\n') out += '\n';
  for (const defaultpkg::dbformat::TableShape& shape : defaultpkg::dbformat::TABLE_SHAPES) {
    // The tables up to DB_TRANSITIONS are left to the fixture's own source.
    if (shape.table <= defaultpkg::DB_TRANSITIONS) continue;
    // Two columns and three rows give "columns 2 rows 3 fill 0 0": one fill value per column.
    out += std::string("table ") + contentc::tableName(shape.table) + " columns " + std::to_string(shape.columns) +
           " rows " + std::to_string(shape.rows) + " fill";
    for (int c = 0; c < shape.columns; ++c) out += " 0";
    out += '\n';
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> compileViewFlow(const std::string& source) {
  contentc::CompiledFlow flow = contentc::compileFlow({{"fixture.flow", withDataTables(source)}}, {});
  // Each fault fails the test without ending it, and the database is returned all the same.
  for (const contentc::Diagnostic& d : flow.diagnostics) ADD_FAILURE() << d.text();
  return flow.database;
}

std::vector<std::uint8_t> compileViewFlowUnchecked(
    const std::string& source, const std::function<void(std::vector<contentc::DbTable>&)>& edit) {
  contentc::FlowModel model;
  std::vector<contentc::Diagnostic> diagnostics;
  contentc::parseSource("fixture.flow", withDataTables(source), model, diagnostics);
  // Junction targets are resolved after the whole source is parsed and before the tables are built
  // from the model.
  contentc::resolveJunctionTargets(model, diagnostics);
  for (const contentc::Diagnostic& d : diagnostics) ADD_FAILURE() << d.text();
  std::vector<contentc::DbTable> tables = contentc::buildTables(model);
  // An empty function would throw when called, so the edit is skipped when the test gives none.
  if (edit) edit(tables);
  return contentc::serialiseDatabase(tables);
}

void RecordingGame::operation(int code, const char* name, const std::function<void()>& real) {
  operations.push_back(name);
  // The name is logged first, then the real hook runs, then the test's extra behaviour. Operations
  // set off by either are therefore logged after this one, and the extra behaviour sees what the
  // real hook changed.
  if (realOperations.count(code)) real();
  auto extra = onOperation.find(code);
  if (extra != onOperation.end()) extra->second();
}

bool RecordingGame::predicate(int code) {
  // A lookup with find leaves the map as it is, where the index operator would add an entry for
  // each code asked about.
  auto it = predicates.find(code);
  return it != predicates.end() && it->second;
}

void RecordingGame::paint(int view) {
  paints.push_back({view, tickNumber});
  graphics->setColor(static_cast<int>(colorOf(view)));
  fillRect(graphics, 0, 0, cw, ch);
  if (!softKeys) return;
  // Each soft key opens an item frame and must close it with _endIf before the next, because the
  // trigger call works on the current element.
  __if(PRIMARY_KEY_X, KEY_Y, KEY_WIDTH, KEY_HEIGHT, PRIMARY_KEY_X, KEY_Y);
  triggerCommandIfPointerReleasedInsideCurrentElement(true, KEY_MARGIN);
  _endIf();
  __if(SECONDARY_KEY_X, KEY_Y, KEY_WIDTH, KEY_HEIGHT, SECONDARY_KEY_X, KEY_Y);
  triggerCommandIfPointerReleasedInsideCurrentElement(false, KEY_MARGIN);
  _endIf();
}

void RecordingGame::_talvorDestroyApp(bool unconditional) {
  ++destroys;
  AppQELplim::_talvorDestroyApp(unconditional);
}

ViewFlowHarness::ViewFlowHarness(const std::vector<std::uint8_t>& db) : db_(db) {
  // The file is closed before the statics are initialised, so the buffered bytes are on disk by
  // then. The copy in db_ lets startFlow parse the tables without the file.
  std::ofstream out(host.files.bundleDir() + "/db", std::ios::binary);
  out.write(reinterpret_cast<const char*>(db.data()), static_cast<std::streamsize>(db.size()));
  out.close();
  defaultpkg::StaticInitializationService::__initStaticData();
  game = new RecordingGame();
}

ViewFlowHarness::~ViewFlowHarness() {
  // The game reference outlasts the finalising of the statics; the plain statics of frame and flow
  // are reset after both.
  defaultpkg::StaticInitializationService::__finalizeStaticData();
  game.release();
  resetFrameStatics();
  resetViewFlowStatics();
}

void ViewFlowHarness::startFlow() {
  const char* fault =
      AppQELplim::_parseDatabaseTables(reinterpret_cast<const char*>(db_.data()), static_cast<int>(db_.size()));
  // On a fault ASSERT_EQ returns from this function, so the handler is not started over bad
  // tables. The message is built only on failure, so a null fault is not streamed.
  ASSERT_EQ(fault, nullptr) << fault;
  // Instance, the clock and the tables are set before the handler starts, since that start already
  // enters the first view. The handler gets a null canvas here.
  AppQELplim::Instance = game;
  AppQELplim::_clock->start();
  AppQELplim::_initializeViewHandler(Reference<defaultpkg::AppCanvas>());
}

void ViewFlowHarness::launch() { game->startApp(); }

void ViewFlowHarness::press(int x, int y) { AppQELplim::appCanvas->pointerPressed(x, y); }

void ViewFlowHarness::drag(int x, int y) { AppQELplim::appCanvas->pointerDragged(x, y); }

void ViewFlowHarness::release(int x, int y) { AppQELplim::appCanvas->pointerReleased(x, y); }

void ViewFlowHarness::tap(int x, int y) {
  press(x, y);
  runMs(60);
  release(x, y);
  runMs(60);
}

// The offsets count from the key's centre at (50, 455). A dx of 60 touches x 110, which is 10
// pixels past the right edge and less than KEY_MARGIN away.
void ViewFlowHarness::tapPrimaryKey(int dx, int dy) {
  tap(RecordingGame::PRIMARY_KEY_X + RecordingGame::KEY_WIDTH / 2 + dx,
      RecordingGame::KEY_Y + RecordingGame::KEY_HEIGHT / 2 + dy);
}

void ViewFlowHarness::tapSecondaryKey() {
  tap(RecordingGame::SECONDARY_KEY_X + RecordingGame::KEY_WIDTH / 2,
      RecordingGame::KEY_Y + RecordingGame::KEY_HEIGHT / 2);
}

std::uint32_t ViewFlowHarness::pixel(int x, int y) const {
  const auto& canvas = AppQELplim::appCanvas;
  return canvas->pixels[y * canvas->bufferWidth + x] & 0xFFFFFFu;
}

// Covers the flow's own statics only; the current view, trigger and timeout belong to
// resetFrameStatics, so a full reset needs both calls.
void resetViewFlowStatics() {
  AppQELplim::_entryTime = 0;
  AppQELplim::_viewSpecificOperationAlreadyPerformed = false;
  AppQELplim::_viewSpecificThreadAlreadyStarted = false;
  AppQELplim::_listItemCount = 0;
  AppQELplim::_selectedListItemIndex = 0;
  AppQELplim::selectedHelpChapter = 0;
  AppQELplim::_menuItemCount = 0;
  AppQELplim::_primary = false;
  AppQELplim::itemStackStop = 0;
  AppQELplim::cw = 0;
  AppQELplim::ch = 0;
  AppQELplim::_translatedX = 0;
  AppQELplim::_translatedY = 0;
  AppQELplim::_ignoredItemFrames = 0;
  AppQELplim::px = 0;
  AppQELplim::py = 0;
  AppQELplim::_px = 0;
  AppQELplim::_py = 0;
  AppQELplim::_pState = 0;
  AppQELplim::_actions = 0;
  AppQELplim::_positiveKeys = 0;
  AppQELplim::_negativeKeys = 0;
  AppQELplim::currentDistrict = 0;
  AppQELplim::currentLevel = 0;
}

}  // namespace testsupport
