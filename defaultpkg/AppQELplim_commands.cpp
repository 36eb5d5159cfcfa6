// Commands, soft keys and lists: which of a view's commands are shown and
// where, their labels, the text box's own command, the touch soft keys, and
// the list and selection services of the painters.
#include <climits>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;

// Only the first _menuItemCount entries of _menuItems count; what lies after them is left over
// from earlier menus.
int AppQELplim::_menuItemCount = 0;
bool AppQELplim::_primary = false;
// One row per view with one bit per command: command 19 is bit 3 of byte 2.
ArrayReference<ArrayReference<char>> AppQELplim::_viewCommands;
// Kept per view, so a menu reopens on its last row. addCommandsForCurrentView pulls the index back
// when the menu has become shorter.
ArrayReference<int> AppQELplim::_selectedMenuItemIndices;
ArrayReference<int> AppQELplim::_currentCommands;
ArrayReference<int> AppQELplim::_menuItems;
// The paging command last taken from the text box. swapComponentCommands compares against it to
// notice a change.
int AppQELplim::_lastComponentPrimaryCommand = 0;

void AppQELplim::_initStatics_commands() {
  // The rows have to start out as zeros, because _initializeViewHandler only ever adds bits to
  // them.
  _viewCommands = new Array<ArrayReference<char>>(VIEW_COUNT);
  for (int v = 0; v < VIEW_COUNT; ++v) _viewCommands[v] = new Array<char>(VIEW_COMMAND_BYTES);
  _selectedMenuItemIndices = new Array<int>(VIEW_COUNT);
  // The view handler puts NO_COMMAND into every slot when it starts.
  _currentCommands = new Array<int>(COMMAND_SLOT_COUNT);
  _menuItems = new Array<int>(MAX_MENU_ITEMS);
  _lastComponentPrimaryCommand = NO_COMMAND;
}

void AppQELplim::_releaseStatics_commands() {
  _viewCommands.release();
  _selectedMenuItemIndices.release();
  _currentCommands.release();
  _menuItems.release();
}

namespace {

using viewflow::clearKeysAndActions;
using viewflow::isHelpList;
using viewflow::primaryCommand;
using viewflow::secondaryCommand;
using viewflow::wrapSelection;

int commandSlot(int command) { return AppQELplim::readDatabase(DB_COMMANDS, command, COMMAND_SLOT_COLUMN); }

bool isOffered(int view, int command) {
  // The shift may drag in copies of a char's sign bit; the final & 1 keeps just the wanted one.
  return (AppQELplim::_viewCommands[view][command >> 3] >> (command & 7) & 1) != 0;
}

// Whether the view's transition for the command lets it be shown.
bool isShown(int view, int command) {
  return AppQELplim::invokePredicate(transitionPredicate(AppQELplim::findTransition(view, command)));
}

// A later command of the same soft-key slot replaces an earlier one.
void placeCommand(int command) {
  int slot = commandSlot(command);
  if (slot == COMMAND_SLOT_MENU_ITEM) {
    // There is no bounds test here. The array holds MAX_MENU_ITEMS, and _checkViewFlowTables
    // reports a view that offers more.
    AppQELplim::_menuItems[AppQELplim::_menuItemCount] = command;
    ++AppQELplim::_menuItemCount;
  } else {
    AppQELplim::_currentCommands[slot] = command;
  }
}

bool isMenuItem(int command) {
  for (int i = 0; i < AppQELplim::_menuItemCount; ++i) {
    if (AppQELplim::_menuItems[i] == command) return true;
  }
  return false;
}

// Operations 17 and 18: right steps up, left steps down, within 0 to 3.
void stepByDirection(int& value) {
  int d = AppQELplim::getCurrentDirection();
  int step;
  if (d == AppQELplim::DIR_RIGHT) {
    step = 1;
  } else if (d == AppQELplim::DIR_LEFT) {
    step = -1;
  } else {
    return;
  }
  // Writes straight into the caller's district or level. The keys are cleared so that one press
  // makes one step, and the commands are refreshed because their predicates may depend on the new
  // value.
  value = wrapSelection(value + step, 3);
  clearKeysAndActions();
  AppQELplim::refreshCommands();
}

}  // namespace

void AppQELplim::_initializeViewHandler(Reference<AppCanvas>) {
  // The slots and the command bits must be ready before enterView at the end, since showing a view
  // places its commands from them.
  _menuItemCount = 0;
  for (int i = 0; i < COMMAND_SLOT_COUNT; ++i) _currentCommands[i] = NO_COMMAND;
  for (const ViewCommandSet& set : VIEW_COMMAND_SETS) {
    ArrayReference<char> row = _viewCommands[set.view];
    for (int i = 0; i < set.count; ++i) {
      int c = set.commands[i];
      row[c >> 3] = static_cast<char>(row[c >> 3] | 1 << (c & 7));
    }
  }
  enterView(FIRST_VIEW, false);
}

const char* AppQELplim::_checkViewFlowTables() {
  // Returns the text of the first fault found, or null when the tables agree. A command needs a
  // row before its slot can be read, so that is tested first.
  int rows = _getRowCount(DB_COMMANDS);
  auto validCommand = [rows](int c) {
    if (c >= rows) return false;
    int slot = commandSlot(c);
    return slot >= COMMAND_SLOT_PRIMARY && slot <= COMMAND_SLOT_PRIMARY_ALT;
  };
  // The text boxes page with their own command, placed like any other.
  if (!validCommand(CMD_MORE)) return "the text boxes' paging command has no row or a slot outside 0 to 5";
  for (const ViewCommandSet& set : VIEW_COMMAND_SETS) {
    int menuItems = 0;
    for (int i = 0; i < set.count; ++i) {
      int c = set.commands[i];
      if (!validCommand(c)) return "a command a view offers has no row or a slot outside 0 to 5";
      if (commandSlot(c) == COMMAND_SLOT_MENU_ITEM) ++menuItems;
    }
    // Counts what a view offers, not what its predicates show at the moment, so the limit holds
    // even when every item is visible.
    if (menuItems > MAX_MENU_ITEMS) return "a view offers more than 16 menu items";
  }
  // A view's tick that reads what an operation on entering it sets.
  struct TickNeed {
    int tick;
    int enter;
    const char* fault;
  };
  static constexpr TickNeed TICK_NEEDS[] = {
      {operation::hook_tickLevelResult, operation::hook_prepareNextResult,
       "a view that counts the level results does not prepare a result row on entering"},
      // The level's set-up makes the sprite tables its load fills.
      {operation::hook_tickLoadGame, operation::hook_prepareGameResourceLoading,
       "a view that loads a level does not prepare the level on entering"},
  };
  // Takes the smaller count, so neither the table nor the known views are overrun if the two
  // differ.
  int views = _getRowCount(DB_VIEWS) < VIEW_COUNT ? _getRowCount(DB_VIEWS) : VIEW_COUNT;
  for (int v = 0; v < views; ++v) {
    int component = readDatabase(DB_VIEWS, v, VIEW_COMPONENT_COLUMN);
    if (viewComponentKind(component) == COMPONENT_TEXT_BOX && viewTextBox(component) >= TEXT_BOX_COUNT) {
      return _tableValueFault(DB_VIEWS, v, VIEW_COMPONENT_COLUMN, "a view uses a text box outside 0 to 4");
    }
    int operations = readDatabase(DB_VIEWS, v, VIEW_OPERATIONS_COLUMN);
    for (const TickNeed& need : TICK_NEEDS) {
      // A fault needs both halves: the view runs this tick, and its entering operation is not the
      // one that tick depends on.
      if (viewTickOperation(operations) == need.tick && viewEnterOperation(operations) != need.enter) {
        return _tableValueFault(DB_VIEWS, v, VIEW_OPERATIONS_COLUMN, need.fault);
      }
    }
  }
  return nullptr;
}

void AppQELplim::addCommandsForCurrentView() {
  // Adds to what is already placed, so the caller empties the slots and the menu count first, as
  // refreshCommands does. Commands go in by rising number, which sets the menu order and lets the
  // higher number win a shared soft-key slot.
  int view = _currentView;
  for (int c = 0; c < VIEW_COMMAND_BYTES * 8; ++c) {
    if (isOffered(view, c) && isShown(view, c)) placeCommand(c);
  }
  int selected = _selectedMenuItemIndices[view];
  // With three items left, a remembered row 4 becomes 2, the last one.
  if (selected > 0 && selected > _menuItemCount - 1) _selectedMenuItemIndices[view] = _menuItemCount - 1;
  // So that a text box's own command is placed again.
  _lastComponentPrimaryCommand = NO_COMMAND;
  swapComponentCommands();
}

bool AppQELplim::areCommandsChanged() {
  int view = _currentView;
  for (int c = 0; c < VIEW_COMMAND_BYTES * 8; ++c) {
    if (!isOffered(view, c)) continue;
    int slot = commandSlot(c);
    // Compares what should be shown with what is placed, in both directions: a command that has to
    // appear and one that has to go each count as a change.
    bool placed = slot == COMMAND_SLOT_MENU_ITEM ? isMenuItem(c) : _currentCommands[slot] == c;
    if (isShown(view, c) != placed) return true;
  }
  return false;
}

void AppQELplim::refreshCommands() {
  // A view change half done rebuilds the commands itself.
  if (_inTransition || !areCommandsChanged()) return;
  // Everything is emptied before placing again; otherwise menu items would be appended a second
  // time.
  _menuItemCount = 0;
  for (int i = 0; i < COMMAND_SLOT_COUNT; ++i) _currentCommands[i] = NO_COMMAND;
  addCommandsForCurrentView();
  Instance->_commandsChanged();
  _repaintRequested = true;
  _fullRepaintInternal = true;
}

void AppQELplim::removeCommand(int command) {
  // NO_COMMAND is turned away before the slot lookup, which expects a command with a table row.
  if (command == NO_COMMAND) return;
  int slot = commandSlot(command);
  if (slot != COMMAND_SLOT_MENU_ITEM) {
    _currentCommands[slot] = NO_COMMAND;
    return;
  }
  for (int i = 0; i < _menuItemCount; ++i) {
    if (_menuItems[i] != command) continue;
    // Closes the gap and keeps the order: removing 9 from 7, 9, 12 leaves 7, 12 with a count of 2.
    // Stopping one short of the array's end keeps k + 1 inside it.
    for (int k = i; k < MAX_MENU_ITEMS - 1; ++k) _menuItems[k] = _menuItems[k + 1];
    --_menuItemCount;
    return;
  }
}

void AppQELplim::swapComponentCommands() {
  if (!_textBox) return;
  int more = _textBox->_getMoreCommand();
  // Also ends the recursion: refreshCommands can lead back here through addCommandsForCurrentView,
  // and by then both sides are NO_COMMAND.
  if (more == _lastComponentPrimaryCommand) return;
  // Both primary slots are emptied, so a paging command doesn't share the keys with the view's own
  // primary command.
  removeCommand(_currentCommands[COMMAND_SLOT_PRIMARY]);
  removeCommand(_currentCommands[COMMAND_SLOT_PRIMARY_ALT]);
  _lastComponentPrimaryCommand = more;
  if (more == NO_COMMAND) {
    // The view's own primary command comes back.
    refreshCommands();
  } else {
    placeCommand(more);
  }
  Instance->_commandsChanged();
  _repaintRequested = true;
  _fullRepaintInternal = true;
}

Reference<String> AppQELplim::getCommandLabel(int command) {
  // Labels come from two tables: commands below CMD_PLATFORM_SELECT use the loaded strings, the
  // rest the platform strings, each with its own offset.
  if (command < CMD_PLATFORM_SELECT) return _loadedStrings[command + COMMAND_LABEL_STRING_OFFSET];
  return _platformStrings[command - PLATFORM_LABEL_OFFSET];
}

Reference<String> AppQELplim::getPrimarySoftKeyLabel() {
  int c = primaryCommand();
  // With no command on the key the result is a null reference, not an empty string.
  return c == NO_COMMAND ? Reference<String>() : getCommandLabel(c);
}

Reference<String> AppQELplim::getSecondarySoftKeyLabel() {
  int c = secondaryCommand();
  return c == NO_COMMAND ? Reference<String>() : getCommandLabel(c);
}

bool AppQELplim::triggerCommandIfPointerReleasedInsideCurrentElement(bool primary, int margin) {
  auto inside = [margin](int x, int y) {
    // The edges count as inside: with a width of 60 and a margin of 5, x may run from -5 to 65.
    return -margin <= x && x <= cw + margin && -margin <= y && y <= ch + margin;
  };
  if (inside(px, py)) {
    if (_pState == POINTER_PRESSED) {
      // Remembers where the touch began and on which key, for the release to be checked against.
      pbx = px;
      pby = py;
      _primary = primary;
      return primary;
    }
    if (_pState != POINTER_RELEASED) return primary;
    // Only a touch that began on this key too chooses its command.
    if (inside(pbx, pby) && _primary == primary) {
      int c = primary ? primaryCommand() : secondaryCommand();
      // The command is only noted here, not run.
      if (c != NO_COMMAND) _lastTrigger = c;
    }
    // Forgets the touch. INT_MAX is what makes a later check fail, since -1 alone could still fall
    // within the margin.
    pbx = -1;
    pby = INT_MAX;
  } else if (_pState == POINTER_RELEASED && _primary == primary) {
    // A release outside clears the touch only for the key that owns it. Without the _primary test,
    // handling one key would wipe the other's touch before its own release was seen.
    pbx = -1;
    pby = INT_MAX;
  }
  return primary;
}

bool AppQELplim::_handleSoftKey(int key) {
  // While suspended, each key is reported as handled so nothing reaches the view, and key 0
  // resumes. Otherwise key 0 runs the primary command at once and other keys are left to the
  // caller.
  if (_applicationSuperState == SUPER_STATE_SUSPENDED) {
    if (key == 0) _resumeFromSuspendedState();
    return true;
  }
  if (key != 0) return false;
  int c = primaryCommand();
  if (c == NO_COMMAND) return false;
  _triggerNow(c);
  return true;
}

int AppQELplim::getListItemCount() {
  if (isHelpList(_currentView)) return Instance->getListItemCount_HelpChapter();
  return _menuItemCount;
}

Reference<String> AppQELplim::getListItemLabel(int i) {
  if (isHelpList(_currentView)) return Instance->getListItemLabel_HelpChapter(i);
  return getCommandLabel(_menuItems[i]);
}

int AppQELplim::getMenuStatus(int i) {
  // The count is tested first, so a leftover entry past the end of the menu can't match. Rows
  // other than the volume entry give 0.
  if (i < _menuItemCount && _menuItems[i] == CMD_VOLUME) return _volumeLevel[1] | 0x20005000;
  return 0;
}

bool AppQELplim::_handleMenu(int) {
  if (_menuItemCount == 0) return false;
  int view = _currentView;
  // Views not listed here report the key as unhandled, even if they have menu items.
  switch (view) {
    case VIEW_IN_GAME_PAUSE:
    case VIEW_MAIN_MENU:
    case VIEW_OPTION_MENU:
    case VIEW_PLAY_MENU:
    case VIEW_REVOLUTION_MENU:
    case VIEW_LEVEL_END_CONFIRM:
    case VIEW_LOCAL_HIGH_SCORE_MENU:
      break;
    default:
      return false;
  }
  int d = getCurrentDirection();
  int step = viewflow::verticalStep(d);
  if (step == 0) return false;
  int old = _selectedMenuItemIndices[view];
  int selected = wrapSelection(old + step, _menuItemCount - 1);
  clearKeysAndActions();
  // The keys are already used up at this point, yet an unchanged selection is reported as not
  // handled and asks for no repaint.
  if (selected == old) return false;
  _selectedMenuItemIndices[view] = selected;
  _repaintRequested = true;
  return true;
}

void AppQELplim::setGeneralSelectedListItemIndex(int current, int direction) {
  // Any direction but left counts as a step forward. The trophies, credits and high scores get the
  // direction itself, and current matters only in the default case.
  int step = direction == DIR_LEFT ? -1 : 1;
  clearKeysAndActions();
  int view = _currentView;
  switch (view) {
    case VIEW_SELECT_DISTRICT:
      currentDistrict = wrapSelection(currentDistrict + step, 3);
      break;
    case VIEW_SELECT_LEVEL:
      currentLevel = wrapSelection(currentLevel + step, 3);
      break;
    case VIEW_TROPHIES:
      setTrophyDirection(direction);
      break;
    case VIEW_CREDITS:
      setCreditsSelection(direction);
      break;
    case VIEW_LOCAL_HIGH_SCORES:
      setHighScoreList(direction);
      break;
    default:
      _selectedMenuItemIndices[view] = wrapSelection(current + step, getListItemCount() - 1);
      _repaintRequested = true;
      break;
  }
  refreshCommands();
}

void AppQELplim::hook_tickDistrictSelection() { stepByDirection(currentDistrict); }

void AppQELplim::hook_tickLevelSelection() { stepByDirection(currentLevel); }

Reference<TextBox> AppQELplim::getTextBoxComponent() {
  // The view's table entry packs the kind and the box number together, so the kind is tested
  // before the number is used as an index. Views without a text box give a null reference.
  int component = readDatabase(DB_VIEWS, _currentView, VIEW_COMPONENT_COLUMN);
  if (viewComponentKind(component) != COMPONENT_TEXT_BOX) return Reference<TextBox>();
  return _textBoxes[viewTextBox(component)];
}

Reference<String> AppQELplim::_getCustomTextBoxText() {
  switch (_currentView) {
// PLIM_CUSTOM_TEXT_VIEWS applies this to its entries, each becoming a case that calls
// getTextForView_ plus the suffix. A view added to that list therefore needs a function of the
// matching name.
#define PLIM_CUSTOM_TEXT_CASE(view, suffix) \
  case view:                                \
    return getTextForView_##suffix();
    PLIM_CUSTOM_TEXT_VIEWS(PLIM_CUSTOM_TEXT_CASE)
#undef PLIM_CUSTOM_TEXT_CASE
    default:
      return Reference<String>();
  }
}

}  // namespace defaultpkg
