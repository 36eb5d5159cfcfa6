/*
 * Checks a parsed flow model against rules on views, commands, junctions and tables, and appends
 * one Diagnostic per broken rule. The validate function builds a Checker over the caller's model,
 * options and diagnostics and runs it once. With the complete option set, checkComplete goes
 * first, and anything it reports ends the run; otherwise the defined views, the command slots, the
 * junctions and finally the table shapes are checked. The model is only read, so the diagnostics
 * vector is the sole result, and a broken rule normally does not keep later rules from being
 * tested.
 */
#include "contentc/Validate.h"

#include <algorithm>
#include <functional>
#include <string>

#include "contentc/Codes.h"
#include "contentc/Numbers.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/DbFormat.h"

namespace contentc {

using namespace defaultpkg;

// The qualified name is needed: inside this namespace a plain isLoadingOperation would find this
// very function and recurse without end.
bool isLoadingOperation(int op) { return defaultpkg::isLoadingOperation(op); }

// Only operations of the SAVING kind count, which ties a view's need for a SAVE_FAILED transition
// to its tick operation.
bool loadingOperationStores(int op) { return operationKind(op) == OperationKind::SAVING; }

namespace {

constexpr int kTickPlatformInitialization = operation::hook_tickPlatformInitialization;
constexpr int kTickLevelResult = operation::hook_tickLevelResult;
constexpr int kMinimumSplashMs = PLATFORM_INITIALIZATION_MS;
// A textStringId of 0 means no text, so the first usable string is one past the offset. The
// message in checkView spells this range out as 97 to 303 and must be changed together with these
// constants.
constexpr int kFirstTextString = VIEW_TEXT_STRING_OFFSET + 1;  // textStringId 1
constexpr int kLastTextString = STRING_COUNT - 1;

// Views painted as loading screens: without a loading step they never end.
constexpr int kLoadingScreens[] = {
    VIEW_LOAD_MENU_RESOURCES_AFTER_GAME, VIEW_FROM_MENU_TO_OUTRO,
    VIEW_FROM_MENU_TO_LOAD_GAME, VIEW_SAVE_RESULTS_AND_LOAD_MENU,
    VIEW_RESET_GAME, VIEW_EXIT_OPTIONS, VIEW_SAVE_REVOLUTION,
    VIEW_GET_MORE_GAMES_ACTION, VIEW_LOAD_BASIC_RESOURCES,
    VIEW_LOAD_MENU_RESOURCES, VIEW_FROM_MENU_TO_LOCAL_HIGH_SCORES};

// Returns a pointer into the static table, or null for a view without a command set; callers must
// test for null.
const ViewCommandSet* commandSet(int view) {
  for (const ViewCommandSet& set : VIEW_COMMAND_SETS) {
    if (set.view == view) return &set;
  }
  return nullptr;
}

// A view without a command set offers nothing, so the answer is false rather than an error.
bool offers(int view, int command) {
  const ViewCommandSet* set = commandSet(view);
  if (!set) return false;
  return std::find(set->commands, set->commands + set->count, command) !=
         set->commands + set->count;
}

// The macro list expands to one comparison per custom text view, so a view added to that list is
// accepted here without touching this function. The suffix argument is ignored.
bool hasCustomText(int view) {
#define PLIM_IS_CUSTOM(v, suffix) \
  if (view == v) return true;
  PLIM_CUSTOM_TEXT_VIEWS(PLIM_IS_CUSTOM)
#undef PLIM_IS_CUSTOM
  return false;
}

bool isHelpList(int view) {
  return view == VIEW_HELP_MENU || view == VIEW_IN_GAME_HELP_MENU;
}

// Whether anything can raise this event trigger while the view is current.
bool canRaise(const ViewDef& v, int view, int trigger) {
  // Takes event triggers only; command triggers are tested with offers instead. A trigger without
  // a case here falls to the default and is reported as never raised, so a new event trigger needs
  // its own case.
  switch (trigger) {
    // A timeout of 0 means the view has none, so a timeout transition there could not fire.
    case TRIGGER_TIMEOUT: return v.timeoutMs > 0;
    case TRIGGER_ANY_KEY: return true;
    case CEvents::SAVE_FAILED: return loadingOperationStores(v.tickOperation);
    case CEvents::COMPLETE: return isLoadingOperation(v.tickOperation);
    case TRIGGER_NEXT_RESULT: return v.tickOperation == kTickLevelResult;
    case TRIGGER_VOLUME_CHANGED: return offers(view, CMD_VOLUME);
    case TRIGGER_LEVEL_ENDED:
    case TRIGGER_SPEECH:
    // These three triggers share one condition: the view's tick operation has to be a game step.
    case TRIGGER_PAUSE_SLIDER: return operationKind(v.tickOperation) == OperationKind::GAME_STEP;
    case TRIGGER_PLATFORM_INITIALIZED:
      return v.tickOperation == kTickPlatformInitialization;
    default: return false;
  }
}

// Holds references to the model, options and diagnostics, so it must not outlive them; validate
// uses it as a temporary.
class Checker {
 public:
  Checker(const FlowModel& model, const ValidationOptions& options,
          std::vector<Diagnostic>& diagnostics)
      : model_(model), options_(options), diagnostics_(diagnostics) {}

  void run() {
    // Stopping here keeps one missing command declaration from being told again for each view that
    // offers it.
    if (options_.complete && !checkComplete(model_, diagnostics_)) return;
    // Slot 0 of the views array is reserved, which is why the loop below starts at 1.
    if (model_.views[0].defined) {
      fail(model_.views[0].where, "view 0 is no view: its row stays zeros");
    }
    for (int v = 1; v < VIEW_COUNT; ++v) {
      const ViewDef& view = model_.views[v];
      if (view.defined) checkView(v, view);
    }
    for (const CommandDef& c : model_.commands) {
      if (c.slot < COMMAND_SLOT_PRIMARY || c.slot > COMMAND_SLOT_PRIMARY_ALT) {
        fail(c.where, std::string("command ") + commandName(c.id) + " has slot " +
                          std::to_string(c.slot) + "; slots are 0 to 5");
      }
    }
    checkJunctions();
    // Table shapes are tested only for a complete model; a partial one may lack tables.
    if (options_.complete) checkProductTables();
  }

 private:
  void fail(const Location& where, const std::string& message) {
    diagnostics_.push_back(Diagnostic{where, message});
  }

  // Returns the first transition with this trigger, or null. The pointer refers into the view's
  // own vector.
  const Transition* transition(const ViewDef& view, int trigger) const {
    for (const Transition& t : view.transitions) {
      if (t.trigger == trigger) return &t;
    }
    return nullptr;
  }

  const CommandDef* command(int id) const {
    for (const CommandDef& c : model_.commands) {
      if (c.id == id) return &c;
    }
    return nullptr;
  }

  // Whether a target enters the view v, directly or through a branch of a
  // junction (and of the junctions it leads to).
  bool reachesView(int target, int v) const {
    // Marks junctions already entered, so the search ends even when junctions form a cycle;
    // checkJunctions reports such cycles later.
    std::vector<bool> seen(model_.junctions.size(), false);
    std::function<bool(int)> reaches = [&](int t) {
      if (t == v) return true;
      // A junction's id is FIRST_JUNCTION_ID plus its index in the model, so the subtraction gives
      // the index. Plain views and unknown ids fall outside the range and end the path.
      int j = t - FIRST_JUNCTION_ID;
      if (j < 0 || j >= static_cast<int>(seen.size()) || seen[j]) return false;
      seen[j] = true;
      // Predicates are ignored: a branch that is taken only under some condition still counts as
      // reaching the view.
      for (const Branch& b : model_.junctions[j].branches) {
        if (reaches(b.target)) return true;
      }
      return false;
    };
    // Special targets are negative and 0 is no view, so neither is followed.
    return target > 0 && reaches(target);
  }

  // Junction ids must name an existing junction: with two junctions, FIRST_JUNCTION_ID + 1 is
  // valid and FIRST_JUNCTION_ID + 2 is not. Below that range, a transition may go down to
  // TARGET_BACK, the lowest special target, while a branch must be 0 or more.
  bool validTarget(int target, bool inBranch) const {
    int junctions = static_cast<int>(model_.junctions.size());
    if (target >= FIRST_JUNCTION_ID) return target < FIRST_JUNCTION_ID + junctions;
    if (inBranch) return target >= 0;
    return target >= TARGET_BACK;
  }

  // Expects a defined view with an index of at least 1. The tests are mostly independent, so one
  // view can collect several diagnostics.
  void checkView(int v, const ViewDef& view) {
    std::string name = viewName(v);

    // The component.
    if (view.componentKind == COMPONENT_TEXT_BOX) {
      if (view.textBoxIndex < 0 || view.textBoxIndex >= TEXT_BOX_COUNT) {
        fail(view.componentWhere, "text box " + std::to_string(view.textBoxIndex) +
                                      " does not exist (0 to 4)");
      }
      // Only views on the custom text list may leave the string at 0.
      if (view.textStringId == 0 && !hasCustomText(v)) {
        fail(view.componentWhere,
             name + " has no text of its own: give its text box a string");
      }
      if (view.textStringId != 0) {
        // The id is relative to the offset. By the range in the message the offset is 96, so id 1
        // gives string 97 and id 207 gives 303, both accepted, while 208 gives 304 and is refused.
        int string = view.textStringId + VIEW_TEXT_STRING_OFFSET;
        if (string < kFirstTextString || string > kLastTextString) {
          fail(view.componentWhere, "string " + std::to_string(string) +
                                        " cannot be a view text (97 to 303)");
        }
      }
    }
    if (view.componentKind == COMPONENT_LIST && !isHelpList(v)) {
      // Any other list view starts with its selection at -1.
      fail(view.componentWhere, "only the help chapter views are lists");
    }
    // Together with the test above this makes list components and help chapter views match in both
    // directions.
    if (isHelpList(v) && view.componentKind != COMPONENT_LIST) {
      fail(view.where, name + " lists the help chapters and must be a list");
    }

    // The commands it offers.
    const ViewCommandSet* set = commandSet(v);
    // Counts the offered commands declared as menu items. The transition checks below use it too,
    // so it must be complete before they run.
    int menuItems = 0;
    if (set) {
      for (int i = 0; i < set->count; ++i) {
        int c = set->commands[i];
        const CommandDef* def = command(c);
        if (!def) {
          fail(view.where, name + " offers " + commandName(c) +
                               ", which has no command declaration (slot)");
          // Without a declaration there is no slot to count or compare. In a complete run
          // checkComplete has already stopped on this case.
          continue;
        }
        if (def->slot == COMMAND_SLOT_MENU_ITEM) ++menuItems;
        if (!transition(view, c)) {
          fail(view.where, name + " offers " + commandName(c) +
                               " but has no transition for it");
        }
      }
      // A later command of the same soft-key slot that is always shown
      // replaces an earlier one for good.
      for (int i = 0; i < set->count; ++i) {
        const CommandDef* early = command(set->commands[i]);
        // Menu items are left out because many of them share that slot by design.
        if (!early || early->slot == COMMAND_SLOT_MENU_ITEM) continue;
        for (int j = i + 1; j < set->count; ++j) {
          const CommandDef* late = command(set->commands[j]);
          const Transition* t = transition(view, set->commands[j]);
          // Predicate 0 means unconditional. If two commands share a soft key and the later one
          // has predicate 0, the earlier one is reported; with a nonzero predicate on the later
          // one, the earlier can still appear.
          if (late && late->slot == early->slot && t && t->predicate == 0) {
            const Transition* shadowed = transition(view, early->id);
            // Points at the hidden command's transition when there is one, otherwise at the view.
            fail(shadowed ? shadowed->where : view.where,
                 std::string(commandName(early->id)) + " is never shown in " + name +
                     ": " + commandName(late->id) + " always takes its slot");
          }
        }
      }
    }
    if (menuItems > MAX_MENU_ITEMS) {
      fail(view.where, name + " offers " + std::to_string(menuItems) +
                           " menu items; at most 16 fit");
    }

    // The transitions.
    for (const Transition& t : view.transitions) {
      // Trigger numbers below TRIGGER_TIMEOUT are command ids; from there on they are events.
      if (t.trigger < TRIGGER_TIMEOUT) {
        if (!offers(v, t.trigger)) {
          fail(t.where, name + " does not offer " + commandName(t.trigger) +
                            ", so this transition can never fire");
        }
      } else if (!canRaise(view, v, t.trigger)) {
        fail(t.where, std::string(triggerName(t.trigger)) +
                          " is never raised in " + name);
      }
      // A junction name with target 0 is one that was not resolved, so the target checks are
      // skipped. The trigger has been checked by then.
      if (!t.junctionName.empty() && t.target == 0) continue;  // reported
      if (!validTarget(t.target, false)) {
        fail(t.where, "target " + std::to_string(t.target) +
                          " is neither -4 to 69 nor a defined junction");
      }
      // Entering the view it leaves asks for no full repaint, so a painter
      // that draws its background only then keeps the old picture under the
      // new one (the pause menu's list came out twice).
      if (reachesView(t.target, v)) {
        fail(t.where, name + " would be entered again from itself; " +
                          "pass through another view or stay with TARGET_CONSUME");
      }
      if (t.target == TARGET_SELECTED_ITEM && menuItems == 0) {
        fail(t.where, name + " has no menu items for TARGET_SELECTED_ITEM");
      }
      // Firing the selected item fires its own transition: one that targets
      // the selected item again would never settle.
      if (t.target == TARGET_SELECTED_ITEM && t.trigger < TRIGGER_TIMEOUT) {
        const CommandDef* def = command(t.trigger);
        if (def && def->slot == COMMAND_SLOT_MENU_ITEM) {
          fail(t.where, std::string(commandName(t.trigger)) +
                            " is a menu item whose transition selects the menu item again");
        }
      }
    }

    // Loading views end with their completion trigger, and with the failure
    // trigger too where the step stores the save record.
    bool loading = isLoadingOperation(view.tickOperation);
    // The counterpart of canRaise: that refuses completion triggers on views that do not load,
    // this demands one on views that do.
    if (loading && !transition(view, CEvents::COMPLETE)) {
      fail(view.where, name + " is a loading view without a transition for CEvents::COMPLETE");
    }
    if (loadingOperationStores(view.tickOperation) &&
        !transition(view, CEvents::SAVE_FAILED)) {
      fail(view.where, name + " can fail to save but has no transition for CEvents::SAVE_FAILED");
    }
    if (!loading && std::find(std::begin(kLoadingScreens), std::end(kLoadingScreens), v) !=
                        std::end(kLoadingScreens)) {
      fail(view.where, name + " is painted as a loading screen but runs no loading step");
    }

    // The platform initialisation measures its 6000 ms against the timeout.
    if (view.tickOperation == kTickPlatformInitialization) {
      // A timeout of 0 is exempt; otherwise 5999 is refused and 6000 accepted.
      if (view.timeoutMs != 0 && view.timeoutMs < kMinimumSplashMs) {
        fail(view.where, name + " has timeout " + std::to_string(view.timeoutMs) +
                             " ms: the platform initialisation needs 0 or at least 6000");
      }
      if (!transition(view, TRIGGER_PLATFORM_INITIALIZED)) {
        fail(view.where, name + " initialises the platform but has no transition for TRIGGER_PLATFORM_INITIALIZED");
      }
    }
  }

  // Works in three passes: which junctions are used, whether each one's branches are well formed,
  // and whether junctions form a cycle.
  void checkJunctions() {
    // A reference from another junction, or from the junction itself, counts as use. Two junctions
    // that lead only to each other therefore pass this test and are caught by the cycle search.
    std::vector<bool> used(model_.junctions.size(), false);
    auto mark = [&](int target) {
      if (target >= FIRST_JUNCTION_ID &&
          target < FIRST_JUNCTION_ID + static_cast<int>(used.size())) {
        used[target - FIRST_JUNCTION_ID] = true;
      }
    };
    for (const ViewDef& v : model_.views) {
      for (const Transition& t : v.transitions) mark(t.target);
    }
    for (const JunctionDef& j : model_.junctions) {
      for (const Branch& b : j.branches) mark(b.target);
    }

    for (std::size_t i = 0; i < model_.junctions.size(); ++i) {
      const JunctionDef& j = model_.junctions[i];
      if (!used[i]) fail(j.where, "junction " + j.name + " is never used");
      if (j.branches.empty()) {
        fail(j.where, "junction " + j.name + " has no branches");
        continue;
      }
      for (std::size_t b = 0; b < j.branches.size(); ++b) {
        const Branch& branch = j.branches[b];
        bool last = b + 1 == j.branches.size();
        // Exactly the last branch must be unconditional. Predicates 3, 0 pass; 3, 5 fail at the
        // last branch; 0, 0 fail at the first, since the second could never be chosen.
        if (last && branch.predicate != 0) {
          fail(branch.where, "junction " + j.name +
                                 " must end with an unconditional branch (else)");
        }
        if (!last && branch.predicate == 0) {
          fail(branch.where, "junction " + j.name +
                                 " has branches after an unconditional one");
        }
        if (!branch.junctionName.empty() && branch.target == 0) continue;
        if (!validTarget(branch.target, true)) {
          fail(branch.where, "branch target " + std::to_string(branch.target) +
                                 " is neither 0 to 69 nor a defined junction "
                                 "(special targets are not available in branches)");
        }
      }
    }

    // A junction that can reach itself through junctions alone may never
    // settle on a view.
    std::vector<int> state(model_.junctions.size(), 0);
    // Depth-first search with three states: 0 not visited, 1 on the current path, 2 finished
    // without a cycle. Meeting a 1 means the path has closed on itself. Meeting a 2 is harmless,
    // as when two branches lead to the same junction.
    std::function<bool(std::size_t)> cycles = [&](std::size_t i) {
      if (state[i] == 1) return true;
      if (state[i] == 2) return false;
      state[i] = 1;
      for (const Branch& b : model_.junctions[i].branches) {
        int next = b.target - FIRST_JUNCTION_ID;
        if (next >= 0 && next < static_cast<int>(state.size()) &&
            cycles(static_cast<std::size_t>(next))) {
          return true;
        }
      }
      state[i] = 2;
      return false;
    };
    for (std::size_t i = 0; i < model_.junctions.size(); ++i) {
      if (state[i] == 0 && cycles(i)) {
        fail(model_.junctions[i].where,
             "junction " + model_.junctions[i].name + " leads back to itself");
        // At most one cycle is reported per run. The junctions on the found path keep state 1, so
        // the states could not be relied on for a further search.
        break;
      }
    }
  }

  // Column counts must match exactly, while row counts are a minimum, so extra rows are accepted.
  void checkProductTables() {
    // The tables the sources declare; the view flow's are built from the
    // views and commands.
    for (const dbformat::TableShape& e : dbformat::TABLE_SHAPES) {
      if (e.table <= DB_TRANSITIONS) continue;
      std::string name = tableName(e.table);
      const TableDef* def = nullptr;
      for (const TableDef& t : model_.tables) {
        // There is no break, so if a table id occurs twice the last definition is the one
        // measured.
        if (t.id == e.table) def = &t;
      }
      if (!def) {
        continue;  // told by checkComplete
      } else if (def->columns != e.columns || def->rows.size() < static_cast<std::size_t>(e.rows)) {
        fail(def->where, "table " + name + " needs " + std::to_string(e.columns) +
                             " columns and at least " + std::to_string(e.rows) + " rows");
      }
    }
  }

  const FlowModel& model_;
  const ValidationOptions& options_;
  std::vector<Diagnostic>& diagnostics_;
};

}  // namespace

// Reports missing views, commands and tables with at most one diagnostic for each of the three
// kinds, listing names instead of repeating messages. Returns true when it added nothing.
bool checkComplete(const FlowModel& model, std::vector<Diagnostic>& diagnostics) {
  // The size is compared at the end, so diagnostics already in the vector do not make this check
  // fail.
  const std::size_t before = diagnostics.size();
  std::vector<std::string> views;
  for (int v = 1; v < VIEW_COUNT; ++v) {
    if (!model.views[v].defined) views.push_back(viewName(v));
  }
  if (!views.empty()) {
    diagnostics.push_back(Diagnostic{viewsFile(model), views.size() == 1
                                                           ? "view " + views[0] + " is not defined"
                                                           : std::to_string(views.size()) + " of the " +
                                                                 std::to_string(VIEW_COUNT - 1) +
                                                                 " views are not defined: " + someNames(views)});
  }
  // Only the commands of views that are there: a missing view is told above.
  std::vector<int> commands;
  // Filled in step with commands, so the same index refers to the same command in both.
  std::vector<std::string> commandNames;
  const ViewDef* firstOffer = nullptr;
  for (const ViewCommandSet& set : VIEW_COMMAND_SETS) {
    // The range test has to come before the index into the views.
    if (set.view <= 0 || set.view >= VIEW_COUNT || !model.views[set.view].defined) continue;
    for (int i = 0; i < set.count; ++i) {
      const int c = set.commands[i];
      bool declared = std::any_of(model.commands.begin(), model.commands.end(),
                                  [&](const CommandDef& d) { return d.id == c; });
      // A command offered by several views is listed once, under the first view that offers it.
      if (declared || std::find(commands.begin(), commands.end(), c) != commands.end()) continue;
      commands.push_back(c);
      commandNames.push_back(commandName(c));
      // Set together with the first entry in commands, so it is not null whenever that list has
      // something to report.
      if (!firstOffer) firstOffer = &model.views[set.view];
    }
  }
  if (!commands.empty()) {
    Location where{"the command sources", 0};
    for (const CommandDef& d : model.commands) {
      if (d.where.line > 0) {
        where = Location{d.where.file, 0};
        break;
      }
    }
    diagnostics.push_back(Diagnostic{
        where, (commands.size() == 1 ? "command " + commandNames[0] + " is offered but has no declaration (slot)"
                                     : std::to_string(commands.size()) +
                                           " commands the views offer have no declaration (slot): " +
                                           someNames(commandNames)) +
                   " (offered first at " + firstOffer->where.file + ":" +
                   std::to_string(firstOffer->where.line) + ")"});
  }
  std::vector<std::string> tables;
  for (const dbformat::TableShape& e : dbformat::TABLE_SHAPES) {
    // Must skip the same tables as checkProductTables: those up to DB_TRANSITIONS come from the
    // views and commands, not from a table source.
    if (e.table <= DB_TRANSITIONS) continue;
    if (std::none_of(model.tables.begin(), model.tables.end(), [&](const TableDef& t) { return t.id == e.table; })) {
      tables.push_back(tableName(e.table));
    }
  }
  if (!tables.empty()) {
    diagnostics.push_back(Diagnostic{tablesFile(model), tables.size() == 1
                                                            ? "table " + tables[0] + " is not defined"
                                                            : std::to_string(tables.size()) +
                                                                  " tables are not defined: " + someNames(tables)});
  }
  return diagnostics.size() == before;
}

// Returns nothing and does not clear the vector, so a caller has to look at what was added to
// learn whether the model passed.
void validate(const FlowModel& model, const ValidationOptions& options,
              std::vector<Diagnostic>& diagnostics) {
  Checker(model, options, diagnostics).run();
}

}  // namespace contentc
