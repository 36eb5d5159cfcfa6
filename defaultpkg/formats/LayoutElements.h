#pragma once
// The 62 screen elements of the layout table by index, the numbers the
// rules of "/$check" name them by. Shared by the layout table (CItem) and
// the content compiler; depends on nothing.

// X(index, NAME): the elements in the order the string check numbers them.
#define PLIM_LAYOUT_ELEMENTS(X) \
  X(0, EXAMPLE08) \
  X(1, EXAMPLE06) \
  X(2, EXAMPLE05) \
  X(3, PROGRESS_LABEL) \
  X(4, MENU_RIGHT_SELECTOR) \
  X(5, TIME_SECONDARY) \
  X(6, EXAMPLE03) \
  X(7, EXAMPLE_FONT_BACKGROUND) \
  X(8, EXAMPLE02) \
  X(9, STAR_COUNT) \
  X(10, EXAMPLE01) \
  X(11, TEXT_DOWN) \
  X(12, BACKGROUND) \
  X(13, SPEECH_BUBBLE_DOWN) \
  X(14, EXAMPLE_FONT_LARGE) \
  X(15, TEXT_BOX_PANEL) \
  X(16, SMALL_TEXT_BOX_PANEL) \
  X(17, SPEECH_TEXT) \
  X(18, MEDAL_BAR) \
  X(19, HIGHSCORE_TEXT) \
  X(20, LIST_ITEM) \
  X(21, VIEWPORT) \
  X(22, SPEECH_BUBBLE) \
  X(23, BUTTON_PRIMARY) \
  X(24, MENU_LEFT_SELECTOR) \
  X(25, LIST_UP) \
  X(26, BIGGER_LIST_ITEMS) \
  X(27, SPEECH_BUBBLE_UP) \
  X(28, EXAMPLE_FONT_SMALL) \
  X(29, LIST_ITEM_LABEL) \
  X(30, BUTTONS) \
  X(31, TROPHY_BAR) \
  X(32, TITLE_IMAGE) \
  X(33, SMALL_TEXT_UP) \
  X(34, SOFTKEY_BAR) \
  X(35, LABEL) \
  X(36, STAR_PANEL) \
  X(37, PANEL_BOTTOM) \
  X(38, TEXT_UP) \
  X(39, INDICATOR_BAR) \
  X(40, TEXT_BOX_LABEL) \
  X(41, EXAMPLE17) \
  X(42, TIME) \
  X(43, EXAMPLE_FONT_MEDIUM) \
  X(44, EXAMPLE13) \
  X(45, EXAMPLE12) \
  X(46, EXAMPLE10) \
  X(47, SMALL_TEXT_DOWN) \
  X(48, STAR) \
  X(49, SCORE) \
  X(50, PANEL_TOP) \
  X(51, LIST_PANEL) \
  X(52, SMALL_TEXT_BOX_CONTENT) \
  X(53, TIME_TEXT) \
  X(54, BUTTON_SECONDARY) \
  X(55, LIST_DOWN) \
  X(56, BOTTOM_BLOCK) \
  X(57, PANEL_TITLE) \
  X(58, TEXT_BOX_CONTENT) \
  X(59, LIST_ITEMS) \
  X(60, PLIM_SIZE) \
  X(61, EXAMPLE09)
