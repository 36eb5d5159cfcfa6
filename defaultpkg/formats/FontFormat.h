#pragma once
// "/fnt": the character sets and the thirteen font records. Shared by the
// game's reader and the content compiler's writer; depends on nothing.
//
// Layout (big-endian, except the two outfit ids inside a bitmap record):
//   3 header bytes; s8 set count; per set: 2 spare bytes, glyph table,
//   accent table, per language s8 K + K x (u16 char, u8 glyph, u8 accent);
//   s8 font count; per font: 2 spare bytes, s16 record length, the record,
//   and the font's width table when record byte 0 is 1 and byte 12 is 1.
// A table: s16 data byte total (<= 0: absent, nothing follows), s8 range
// count, per range s16 first, s16 last and one byte per character.

namespace defaultpkg::fontformat {

constexpr int HEADER_BYTES = 3;
constexpr int SPARE_BYTES = 2;  // before each set and each font entry
constexpr int FONT_COUNT = 13;
constexpr int LANGUAGE_COUNT = 1;
constexpr int MAX_RANGES = 8;
constexpr int OVERRIDE_BYTES = 4;
constexpr int MAX_CHAR = 32767;

// In-memory range table: 3 shorts per range (first, last, data offset),
// then the range count and the overall span.
constexpr int INFO_SIZE = 27;
constexpr int INFO_RANGE_COUNT = 24;
constexpr int INFO_SPAN_FIRST = 25;
constexpr int INFO_SPAN_LAST = 26;

// Record byte 0.
constexpr int TYPE_SYSTEM = 0;
constexpr int TYPE_BITMAP = 1;
constexpr int TYPE_CUSTOM = 2;  // any other value is custom too

// Byte 1 of a custom record.
constexpr int CUSTOM_ALIAS = 0;
constexpr int CUSTOM_FIXED = 1;
constexpr int CUSTOM_HOOKS = 2;

constexpr int MIN_RECORD_BITMAP = 14;
constexpr int MIN_RECORD_OTHER = 7;

// Record bytes.
constexpr int R_TYPE = 0;
// system
constexpr int R_SYS_FACE_STYLE_SIZE = 1;
constexpr int R_SYS_RED = 2;
constexpr int R_SYS_GREEN = 3;
constexpr int R_SYS_BLUE = 4;
constexpr int R_SYS_EXTRA_ADVANCE = 5;
constexpr int R_SYS_Y_OFFSET = 6;
// bitmap
constexpr int R_ADVANCE = 1;
constexpr int R_OUTSIDE_SPACING = 2;
constexpr int R_TOP_PAD = 3;
constexpr int R_BOTTOM_PAD = 4;
constexpr int R_BASELINE = 5;
constexpr int R_ACCENT_Y = 6;
constexpr int R_GLYPH_OUTFIT_LO = 7;
constexpr int R_GLYPH_OUTFIT_HI = 8;
constexpr int R_ACCENT_FLAG = 9;
constexpr int R_ACCENT_OUTFIT_LO = 10;
constexpr int R_ACCENT_OUTFIT_HI = 11;
constexpr int R_WIDTH_TABLE = 12;
constexpr int R_CHAR_SET = 13;
// custom
constexpr int R_CUSTOM_KIND = 1;
constexpr int R_ALIAS_OF = 2;
constexpr int R_CUSTOM_HEIGHT = 3;
constexpr int R_CUSTOM_BASELINE = 4;
constexpr int R_FIXED_FIRST_WIDTH = 5;
constexpr int R_FIXED_NEXT_ADVANCE = 6;

// Glyph table values.
constexpr int GLYPH_NONE = -1;
constexpr int GLYPH_UNDEFINED = -2;
constexpr int MAX_GLYPHS = 128;

// The fonts by role.
constexpr int FONT_BIG = 0;          // titles, text-box headings
constexpr int FONT_SPEECH = 1;       // custom: drawn as 11, {u} words as 12
constexpr int FONT_DEFAULT = 2;      // body text, list entries, soft keys
constexpr int FONT_HUD_FIRST = 3;    // 3 to 7: the heads-up display
constexpr int FONT_HUD_LAST = 7;
constexpr int FONT_SPEECH_PLAIN = 11;
constexpr int FONT_SPEECH_HIGHLIGHT = 12;

}  // namespace defaultpkg::fontformat
