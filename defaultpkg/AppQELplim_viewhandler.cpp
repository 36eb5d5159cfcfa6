// The view handler: entering and leaving views, the back chain, triggers,
// targets, junctions, timeouts and the handler's work in every frame.
#include <climits>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

int AppQELplim::_entryTime = 0;
bool AppQELplim::_viewSpecificOperationAlreadyPerformed = false;
bool AppQELplim::_viewSpecificThreadAlreadyStarted = false;
int AppQELplim::_listItemCount = 0;
int AppQELplim::_selectedListItemIndex = 0;
int AppQELplim::selectedHelpChapter = 0;
int AppQELplim::_currentView = 0;
int AppQELplim::_lastTrigger = 0;
int AppQELplim::_timeout = 0;
bool AppQELplim::_inTransition = false;
bool AppQELplim::_gameInitialized = false;
ArrayReference<int> AppQELplim::_lastView;
ArrayReference<Reference<TextBox>> AppQELplim::_textBoxes;
Reference<TextBox> AppQELplim::_textBox;
int AppQELplim::_junctionDepth = 0;
int AppQELplim::_selectedItemDepth = 0;

void AppQELplim::_initStatics_viewhandler() {
  _currentView = VIEW_NONE;
  _lastTrigger = NO_TRIGGER;
  _timeout = INT_MAX;
  _inTransition = false;
  _lastView = new Array<int>(VIEW_COUNT);
  _textBoxes = new Array<Reference<TextBox>>(TEXT_BOX_COUNT);
}

void AppQELplim::_releaseStatics_viewhandler() {
  _lastView.release();
  _textBoxes.release();
  _textBox.release();
}

namespace {

using viewflow::isHelpList;

// Column 0 of a view's row: its tick, exit, enter and once-operation codes.
int viewOperations(int view) { return AppQELplim::readDatabase(DB_VIEWS, view, VIEW_OPERATIONS_COLUMN); }

// One more level of a re-entrant target while it lasts; a chain is cut off
// once it is longer than any that settles.
struct Nesting {
  int& depth;
  explicit Nesting(int& d) : depth(d) { ++depth; }
  ~Nesting() { --depth; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
};

}  // namespace

void AppQELplim::performOperation(int code) {
  switch (code) {
#define PLIM_OPERATION_CASE(number, hook) \
  case number:                            \
    Instance->hook();                     \
    break;
    PLIM_OPERATIONS(PLIM_OPERATION_CASE)
#undef PLIM_OPERATION_CASE
    default:
      break;
  }
}

bool AppQELplim::invokePredicate(int code) {
  bool result;
  switch (code & (PREDICATE_NEGATE - 1)) {
#define PLIM_PREDICATE_CASE(number, hook) \
  case number:                            \
    result = Instance->hook();            \
    break;
    PLIM_PREDICATES(PLIM_PREDICATE_CASE)
#undef PLIM_PREDICATE_CASE
    case PREDICATE_NEVER:
      result = false;
      break;
    default:
      result = true;
      break;
  }
  return code > 127 ? !result : result;
}

int AppQELplim::findTransition(int view, int trigger) {
  int key = transitionKey(view, trigger);
  int rows = _getRowCount(DB_TRANSITIONS);
  for (int row = 0; row < rows; ++row) {
    if (readDatabase(DB_TRANSITIONS, row, TRANSITION_KEY_COLUMN) == key) {
      return readDatabase(DB_TRANSITIONS, row, TRANSITION_WORD_COLUMN);
    }
  }
  return 0;
}

bool AppQELplim::_triggerNow(int trigger) {
  _lastTrigger = NO_TRIGGER;

  // The help lists step their selection with every trigger, which goes on
  // to be looked up as usual.
  if (_listItemCount > 0 && isHelpList(_currentView)) {
    int d = getCurrentDirection();
    int step = viewflow::verticalStep(d);
    if (step != 0) {
      int index = viewflow::wrapSelection(_selectedListItemIndex + step, _listItemCount - 1);
      viewflow::clearKeysAndActions();
      int old = _selectedListItemIndex;
      _selectedListItemIndex = index;
      if (index != old) {
        _repaintRequested = true;
        if (selectedHelpChapter != index) {
          selectedHelpChapter = index;
          refreshCommands();
        }
      }
    }
  }

  if (_textBox && trigger == _textBox->_getMoreCommand()) {
    _textBox->nextPage();
    swapComponentCommands();
    return true;
  }

  int view = _currentView;
  int transition = findTransition(view, trigger);
  if (!invokePredicate(transitionPredicate(transition))) return false;
  performOperation(transitionOperation(transition));
  // A transition found for one view never leads on from another.
  if (_currentView != view) return false;
  return enterTarget(transitionTarget(transition));
}

bool AppQELplim::enterTarget(int target) {
  switch (target) {
    case TARGET_NONE:
      return false;
    case TARGET_CONSUME:
      return true;
    case TARGET_SELECTED_ITEM: {
      // A list view starts with no selection (-1); without a valid one the
      // trigger is only consumed. So it is when a selection would be fired
      // from inside more selections than a menu holds.
      int selected = _selectedMenuItemIndices[_currentView];
      if (selected >= 0 && selected < _menuItemCount && _selectedItemDepth < MAX_MENU_ITEMS) {
        Nesting nesting(_selectedItemDepth);
        _triggerNow(_menuItems[selected]);
      }
      return true;
    }
    case TARGET_QUIT: {
      _currentView = VIEW_NONE;
      _menuItemCount = 0;
      for (int i = 0; i < COMMAND_SLOT_COUNT; ++i) _currentCommands[i] = NO_COMMAND;
      Reference<AppQELplim> app = Instance;
      app->destroyApp(true);
      app->notifyDestroyed();
      return true;
    }
    case TARGET_BACK:
      enterView(_lastView[_currentView], true);
      return true;
    default:
      break;
  }
  if (target >= FIRST_JUNCTION_ID) {
    // Only a junction with a row is a place to go.
    if (target - FIRST_JUNCTION_ID >= _getRowCount(DB_JUNCTIONS)) return false;
    enterJunction(target);
    return true;
  }
  if (target < TARGET_BACK) return false;
  enterView(target, false);
  return true;
}

void AppQELplim::enterJunction(int junction) {
  // A chain of more junctions than the table holds repeats one of them and
  // would never settle.
  if (_junctionDepth >= _getRowCount(DB_JUNCTIONS)) return;
  Nesting nesting(_junctionDepth);
  int row = readDatabase(DB_JUNCTIONS, junction - FIRST_JUNCTION_ID, JUNCTION_FIRST_BRANCH_COLUMN);
  int rows = _getRowCount(DB_JUNCTION_BRANCHES);
  // The branches are tried in order; a junction whose branches all fail
  // runs out at the end of the table and goes nowhere.
  int branch;
  do {
    if (row < 0 || row >= rows) return;
    branch = readDatabase(DB_JUNCTION_BRANCHES, row, BRANCH_WORD_COLUMN);
    ++row;
  } while (!invokePredicate(transitionPredicate(branch)));
  performOperation(transitionOperation(branch));
  enterTarget(branchTarget(branch));
}

void AppQELplim::enterView(int view, bool back) {
  int current = _currentView;
  if (back) {
    _lastView[current] = 0;
  } else if (_lastView[view] == 0) {
    _lastView[view] = current;
  } else if (current != 0 && current != view) {
    // The view is already on the chain: unwind it from here back to there.
    int p = current;
    for (;;) {
      int next = _lastView[p];
      _lastView[p] = 0;
      if (next == 0 || next == view) break;
      p = next;
    }
  }
  _inTransition = true;
  exitCurrentView();
  _currentView = view;
  enterCurrentView();
  _inTransition = false;
  Instance->_commandsChanged();
  _repaintRequested = true;
  if (view != current) _fullRepaintInternal = true;
}

void AppQELplim::exitCurrentView() {
  int operations = viewOperations(_currentView);
  // A view left before its first paint still runs its once-operation.
  if (!_viewSpecificOperationAlreadyPerformed) {
    performOperation(viewOnceOperation(operations));
    _viewSpecificOperationAlreadyPerformed = true;
  }
  performOperation(viewExitOperation(operations));
  if (_textBox) {
    _textBox->_empty();
    _textBox.release();
  }
  _listItemCount = 0;
  _selectedListItemIndex = 0;
  _menuItemCount = 0;
  for (int i = 0; i < COMMAND_SLOT_COUNT; ++i) _currentCommands[i] = NO_COMMAND;
  _lastKeyPressTime = 0;
  _lastKeyReleaseTime = 0;
}

void AppQELplim::enterCurrentView() {
  int view = _currentView;
  _viewEntryTick = tickNumber;
  _viewSpecificOperationAlreadyPerformed = false;
  _viewAlreadyPainted = false;
  _viewSpecificThreadAlreadyStarted = false;
  // First, so that it can prepare what the component, the commands and the
  // timeout look at.
  performOperation(viewEnterOperation(viewOperations(view)));

  int component = viewComponentKind(readDatabase(DB_VIEWS, view, VIEW_COMPONENT_COLUMN));
  if (component == COMPONENT_TEXT_BOX) {
    _setUpTextBoxForCurrentState();
  } else if (component == COMPONENT_LIST) {
    _listItemCount = getListItemCount();
    bool help = isHelpList(view);
    int selected = help ? selectedHelpChapter : _selectedMenuItemIndices[view];
    _selectedListItemIndex = selected;
    if (selected >= _listItemCount) {
      selected = _listItemCount - 1;
      _selectedListItemIndex = selected;
      if (help) {
        selectedHelpChapter = selected;
      } else {
        _selectedMenuItemIndices[view] = selected;
        _repaintRequested = true;
      }
    }
  }
  addCommandsForCurrentView();
  setTimeoutForCurrentView();
}

void AppQELplim::setTimeoutForCurrentView() {
  _clock->update();
  _entryTime = _clock->getTime();
  int transition = findTransition(_currentView, TRIGGER_TIMEOUT);
  // A refused timeout keeps the one armed before, perhaps by another view.
  if (invokePredicate(transitionPredicate(transition))) {
    int ms = viewTimeoutMs(readDatabase(DB_VIEWS, _currentView, VIEW_TIMING_COLUMN));
    _timeout = ms > 0 ? _entryTime + ms : INT_MAX;
  }
}

void AppQELplim::_tickViewHandler() {
  if (_lastPaintTime >= _timeout) _triggerNow(TRIGGER_TIMEOUT);
  // Read after the timeout, which may have changed the view.
  int view = _currentView;
  int operations = viewOperations(view);
  performOperation(viewTickOperation(operations));
  if (_viewAlreadyPainted) {
    if (!_viewSpecificOperationAlreadyPerformed) {
      _viewSpecificOperationAlreadyPerformed = true;
      performOperation(viewOnceOperation(operations));
    }
    if (!_viewSpecificThreadAlreadyStarted) {
      _viewSpecificThreadAlreadyStarted = true;
      int slot = viewThreadSlot(readDatabase(DB_VIEWS, view, VIEW_TIMING_COLUMN));
      if (slot != THREAD_NONE) startThread(slot, 1);
    }
  }
  if (_textBox) {
    _textBox->_tick();
    swapComponentCommands();
  }
}

}  // namespace defaultpkg
