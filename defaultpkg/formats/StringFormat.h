#pragma once
// "/en" (the string file of the one language) and "/$check" (the rules of
// the debug string check). Shared by the game's readers and the content
// compiler's writers; depends on nothing.
//
// "/en", big-endian: 3 header bytes; u16 entry count; per entry u16 id,
// u16 length L, then L bytes: u16 B and B bytes of modified UTF-8 (L = B + 2).
// Entries stand in increasing id order.
//
// "/$check", big-endian, no header: per entry s16 string id, s8 rule count,
// rules of 3 bytes (type 0) or 4 bytes (other types: type, element, font,
// one spare byte); an id of -1 ends the file.

namespace defaultpkg::stringformat {

// The number of ids and the label and view-text offsets are the view
// flow's (STRING_COUNT, COMMAND_LABEL_STRING_OFFSET, VIEW_TEXT_STRING_OFFSET
// in ViewFlowCodes.h).
constexpr int HEADER_BYTES = 3;
constexpr int FIRST_ENTRY = 5;

// Ids the code names.
constexpr int HEADER_LEVEL_COMPLETED = 76;
constexpr int HEADER_LEVEL_FAILED = 78;
constexpr int TUTORIAL_MESSAGE_1_TOUCH = 142;
constexpr int TUTORIAL_MESSAGE_1_TILT = 143;
constexpr int TUTORIAL_MESSAGE_5_TOUCH = 147;
constexpr int TUTORIAL_MESSAGE_5_TILT = 148;
constexpr int TUTORIAL_MESSAGE_8_TOUCH = 151;
constexpr int TUTORIAL_MESSAGE_8_TILT = 152;
constexpr int TIME_FORMAT = 243;
constexpr int HIGHSCORE_PLAYER_NAME = 260;
constexpr int HIGHSCORE_PREDEFINED_NAME = 261;
// The questions whose text the game picks: the tilt prompt, and the
// control question before the first level (touch or tilt, with the
// training's line appended in the training).
constexpr int TILT_PROMPT = 296;
constexpr int TILT_CONFIRM_TOUCH = 299;
constexpr int TILT_CONFIRM_TILT = 300;
constexpr int TILT_CONFIRM_TRAINING = 301;

// "/$check".
constexpr int CHECK_END = -1;
constexpr int RULE_SINGLE_LINE = 0;
constexpr int RULE_TEXT_BOX = 1;
constexpr int RULE_SCROLLING = 2;

// Codes of a failed rule.
constexpr int CHECK_OK = 0;
constexpr int CHECK_UNDEFINED_GLYPH = 2;
constexpr int CHECK_UNBREAKABLE_LINE = 3;
constexpr int CHECK_TOO_WIDE = 4;
constexpr int CHECK_TOO_TALL = 5;
constexpr int CHECK_TOO_MANY_LINES = 6;

constexpr int NO_SCROLL_LINES = 20;
constexpr int SCROLLING_LINES = 128;

}  // namespace defaultpkg::stringformat
