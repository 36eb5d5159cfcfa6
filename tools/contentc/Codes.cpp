/*
 * Translates between names and numeric codes for views, operations, commands, tables and the like.
 * Each table is expanded from a macro list in ViewFlowCodes.h and serves lookups by name and, for
 * some kinds, by code, so an entry added to a list reaches both. Unknown names give an empty
 * optional, unknown codes the text "?".
 */
#include "contentc/Codes.h"

#include "defaultpkg/ViewFlowCodes.h"

namespace contentc {
namespace {

struct NamedCode {
  const char* name;
  int code;
};

// Turns an entry (7, FOO) into {"FOO", 7}. The trailing dots accept and drop extra arguments, so
// lists with longer entries can use it too.
#define PLIM_NAMED(code, name, ...) {#name, code},
#define PLIM_NAMED_EVENT(code, name) {"CEvents::" #name, code},
constexpr NamedCode kViews[] = {PLIM_VIEWS(PLIM_NAMED)};
constexpr NamedCode kOperations[] = {PLIM_OPERATIONS(PLIM_NAMED)};
constexpr NamedCode kPredicates[] = {PLIM_PREDICATES(PLIM_NAMED)};
constexpr NamedCode kCommands[] = {PLIM_COMMANDS(PLIM_NAMED)};
// Two lists in one table; names from the second carry the prefix "CEvents::" and are found only
// with it.
constexpr NamedCode kEvents[] = {PLIM_EVENT_TRIGGERS(PLIM_NAMED)
                                     PLIM_LOADING_EVENTS(PLIM_NAMED_EVENT)};
constexpr NamedCode kTargets[] = {PLIM_SPECIAL_TARGETS(PLIM_NAMED)};
constexpr NamedCode kSlots[] = {PLIM_COMMAND_SLOTS(PLIM_NAMED)};
constexpr NamedCode kTables[] = {PLIM_DB_TABLES(PLIM_NAMED)};
#undef PLIM_NAMED
#undef PLIM_NAMED_EVENT

template <std::size_t N>
std::optional<int> find(const NamedCode (&list)[N], std::string_view name) {
  for (const NamedCode& entry : list) {
    if (name == entry.name) return entry.code;
  }
  return std::nullopt;
}

// Returns null rather than "?" so that triggerName can tell a miss and try a second table.
template <std::size_t N>
const char* nameOf(const NamedCode (&list)[N], int code) {
  for (const NamedCode& entry : list) {
    if (entry.code == code) return entry.name;
  }
  return nullptr;
}

}  // namespace

std::optional<int> viewCode(std::string_view n) { return find(kViews, n); }
std::optional<int> operationCode(std::string_view n) { return find(kOperations, n); }
std::optional<int> predicateCode(std::string_view n) { return find(kPredicates, n); }
std::optional<int> commandCode(std::string_view n) { return find(kCommands, n); }
std::optional<int> eventTriggerCode(std::string_view n) { return find(kEvents, n); }
std::optional<int> specialTargetCode(std::string_view n) { return find(kTargets, n); }
std::optional<int> commandSlotCode(std::string_view n) { return find(kSlots, n); }
std::optional<int> tableCode(std::string_view n) { return find(kTables, n); }

const char* viewName(int code) {
  const char* n = nameOf(kViews, code);
  return n ? n : "?";
}
const char* operationName(int code) {
  const char* n = nameOf(kOperations, code);
  return n ? n : "?";
}
const char* commandName(int code) {
  const char* n = nameOf(kCommands, code);
  return n ? n : "?";
}
const char* tableName(int code) {
  const char* n = nameOf(kTables, code);
  return n ? n : "?";
}
// A trigger may be an event or a command. Events are searched first, so a code present in both
// tables gets the event's name.
const char* triggerName(int code) {
  const char* n = nameOf(kEvents, code);
  if (!n) n = nameOf(kCommands, code);
  return n ? n : "?";
}

}  // namespace contentc
