// The touch widgets of the menu screens: the scrolling list box and the
// one-entry selector with their arrows and animated selector, the text box
// with its page arrows or as a speech bubble, titles and the title image.
// They read the pointer state of the current item frame while they paint,
// so painting a list is also what makes it answer touches.
#include <algorithm>
#include <cstdlib>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/CColors.h"
#include "defaultpkg/CFonts.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

using java::lang::String;

// Shared by the list views. paintListBox corrects it against the selection and the entry count
// before use, so a value left by another list does no harm.
int AppQELplim::firstVisibleListItemIndex = 0;
// Set once the volume entry has taken a tap, so that the next tap in its middle fires the command.
// A tap elsewhere clears it.
bool AppQELplim::wasSoundSelected = false;
// Whether this is set picks the list area in both paintListBox and paintListItem, so it must not
// change while a list is being painted.
Reference<String> AppQELplim::paintedTitle;

void AppQELplim::_initStatics_widgets() {
  firstVisibleListItemIndex = 0;
  wasSoundSelected = false;
}

void AppQELplim::_releaseStatics_widgets() { paintedTitle.release(); }

namespace {

using A = AppQELplim;
using viewflow::isHelpList;
using viewflow::primaryCommand;

constexpr int OUTFIT_TITLE_IMAGE = 0;
constexpr int OUTFIT_BUBBLE_POINTER = 104;
constexpr int OUTFIT_LOCK = 107;
constexpr int OUTFIT_NEWS_BADGE = 108;
constexpr int OUTFIT_ARROWS = 149;
constexpr int ARROW_LEFT = 0;
constexpr int ARROW_RIGHT = 1;
constexpr int ARROW_PAGE_DOWN = 2;
constexpr int ARROW_PAGE_UP = 3;
// A press this near the centre of a list arrow, on both axes, hits it.
constexpr int ARROW_CENTRE_REACH = 16;
// Page arrows also take presses this far outside their frame.
constexpr int PAGE_ARROW_MARGIN = 8;
// Taps this far inside the selector marks step the selection.
constexpr int SELECTOR_END_REACH = 8;
constexpr int STRING_MORE_GAMES = 62;
constexpr int STRING_HIGH_SCORES_AND_TROPHIES = 57;
constexpr int STRING_HIGH_SCORES = 65;
constexpr int STRING_TROPHIES = 66;
constexpr int GAME_MODE_REVOLUTION = 1;
constexpr int ANCHOR_CENTRE = 3;
constexpr int ANCHOR_LEFT_VCENTRE = 6;

int listSelection() {
  // Help lists keep their selection in selectedHelpChapter, which getHelpText and the chapter
  // title read too. Other views each have an entry of their own, indexed by view.
  return isHelpList(A::_currentView) ? A::selectedHelpChapter : A::_selectedMenuItemIndices[A::_currentView];
}

void setListSelection(int selection) {
  int old = listSelection();
  if (isHelpList(A::_currentView)) {
    A::selectedHelpChapter = selection;
  } else {
    A::_selectedMenuItemIndices[A::_currentView] = selection;
    A::_repaintRequested = true;
  }
  // Pressing the entry that is already selected leaves the commands alone.
  if (selection != old) A::refreshCommands();
}

void firePrimaryCommand() {
  int c = primaryCommand();
  // The command is only recorded here. When there is none, a trigger recorded earlier stays in
  // place.
  if (c != NO_COMMAND) A::_lastTrigger = c;
}

bool insideFrame(int margin) {
  // px and py are relative to the current item, so this must be called between _if and _endIf. The
  // edges count as inside: a width of 30 with a margin of 8 takes px from -8 to 38.
  return -margin <= A::px && A::px <= A::cw + margin && -margin <= A::py && A::py <= A::ch + margin;
}

bool nearCentre() {
  // Lets a small arrow take presses beyond its frame. For one 20 wide the centre is 10, so px from
  // -6 to 26 passes.
  return std::abs(A::px - A::cw / 2) <= ARROW_CENTRE_REACH && std::abs(A::ch / 2 - A::py) <= ARROW_CENTRE_REACH;
}

// The pointer state a list reads: a touch pressed before the list's view was
// entered (steering when a level ended, the slide that opened the pause menu)
// was meant for the screen before; the list sees it as a pointer at rest, so
// it neither selects nor fires an entry.
int listPointerState() {
  // A press in the very tick the view was entered counts as meant for it.
  return A::_lastPointerPressTick >= A::_viewEntryTick ? A::_pState : static_cast<int>(A::POINTER_IDLE);
}

// Reads the pointer state directly, without the view-entry check that list arrows get from
// listPointerState.
bool pressedOnArrow(int margin) { return A::_pState == A::POINTER_PRESSED && (insideFrame(margin) || nearCentre()); }

bool pressedOnListArrow() { return listPointerState() == A::POINTER_PRESSED && (insideFrame(0) || nearCentre()); }

// Menu entries are recognised here by their text, so two entries with the same wording cannot be
// told apart. A null label or string matches nothing; stringId itself is not range-checked.
bool sameText(Reference<String> label, int stringId) {
  Reference<String> s = A::_loadedStrings[stringId];
  return label && s && label->equals(s);
}

bool isLocked(int view) {
  int district = A::currentDistrict;
  // A district counts as locked while its first level is locked: district 2 is judged by entry 8.
  if (view == VIEW_SELECT_DISTRICT) return !A::unlockedFreeSplashLevels[district * 4];
  if (view == VIEW_SELECT_LEVEL) {
    int level = district * 4 + A::currentLevel;
    return A::currentGameMode == GAME_MODE_REVOLUTION ? !A::unlockedRevolutionLevels[level]
                                                      : !A::unlockedFreeSplashLevels[level];
  }
  return false;
}

bool showsNewsBadge(int view, Reference<String> label) {
  // The main menu entry stands for both kinds of news; one menu further down, each kind has its
  // own entry and badge.
  if (view == VIEW_MAIN_MENU && (A::newTrophiesToBeViewed || A::newHighscoreToBeViewed) &&
      sameText(label, STRING_HIGH_SCORES_AND_TROPHIES)) {
    return true;
  }
  if (view == VIEW_LOCAL_HIGH_SCORE_MENU && A::newTrophiesToBeViewed && sameText(label, STRING_TROPHIES)) return true;
  return view == VIEW_LOCAL_HIGH_SCORE_MENU && A::newHighscoreToBeViewed && sameText(label, STRING_HIGH_SCORES);
}

// One page arrow of a text box: drawn while the box can page that way; a
// press on it or near its centre pages.
void pageArrow(long long element, int oy, bool down, Reference<TextBox> tb) {
  A::_if(element, 0, oy);
  // The same test decides drawing and touch, so an arrow that is not shown cannot page.
  if (down ? tb->canScrollDown() : tb->canScrollUp()) {
    down ? A::drawDownArrow() : A::drawUpArrow();
    if (pressedOnArrow(PAGE_ARROW_MARGIN)) down ? tb->nextPage() : tb->previousPage();
  }
  A::_endIf();
}

}  // namespace

void AppQELplim::paintListBox(bool single) {
  // Read once, before any touch is handled. A selection changed while the entries are painted
  // therefore moves the visible window at the next paint.
  int sel = listSelection();
  int count = getListItemCount();
  if (single) {
    paintListItem(sel, 0, true, true);
    return;
  }
  _if(paintedTitle ? CItem::BIGGER_LIST_ITEMS : CItem::LIST_ITEMS, 0, 0);
  const int v = VISIBLE_LIST_ITEM_COUNT;
  int& first = firstVisibleListItemIndex;
  // Moves the window just far enough to show the selection. If five entries fit and there are
  // eight, selecting entry 6 from the top gives first = 2. The count is applied last, so a list
  // that became shorter leaves no empty rows, and a list shorter than the window starts at 0.
  if (sel < first) first = sel;
  if (sel >= first + v) first = sel - v + 1;
  if (count < first + v) first = std::max(0, count - v);
  for (int i = 0; i < std::min(v, count); ++i) paintListItem(first + i, i, false, false);
  _endIf();

  _if(CItem::LIST_UP, 0, 0);
  if (first > 0) {
    drawUpArrow();
    // The arrow steps the selection, not the window; the window follows once the selection has
    // left it.
    if (pressedOnListArrow()) setListSelection(sel - 1 < 0 ? count - 1 : sel - 1);
  }
  _endIf();
  _if(CItem::LIST_DOWN, 0, 0);
  if (first < count - v) {
    drawDownArrow();
    if (pressedOnListArrow()) setListSelection(sel + 1 >= count ? 0 : sel + 1);
  }
  _endIf();
}

void AppQELplim::paintListItem(int index, int slot, bool withArrows, bool single) {
  const int count = getListItemCount();
  // The block of all entries is centred, even when only some are shown.
  int d = paintedTitle ? (CItem::BIGGER_LIST_ITEMS_Y - CItem::LIST_ITEMS_Y) +
                             ((CItem::BIGGER_LIST_ITEMS_HEIGHT - count * CItem::LIST_ITEM_HEIGHT) >> 1)
                       : (CItem::LIST_ITEMS_HEIGHT - count * CItem::LIST_ITEM_HEIGHT) >> 1;
  if (single) {
    _if(CItem::PROGRESS_LABEL, 0, 0);
  } else {
    // Placed by slot, not by index, so a scrolled list fills the same rows. With a title, d also
    // carries the distance between the two list areas.
    _if(CItem::LIST_ITEM, 0, d + slot * CItem::LIST_ITEM_HEIGHT);
  }
  const int view = _currentView;
  // Entries beyond the menu's own items have no command, so a list with other content is not
  // mistaken for the volume entry.
  const int command = index < _menuItemCount ? _menuItems[index] : NO_COMMAND;
  const bool volume = command == CMD_VOLUME;
  const int state = listPointerState();
  const bool inside = isInsideElement(px, py);
  // Taken before the touch is handled, so an entry selected by this very press still reads as
  // unselected; the press branch sets highlighted itself.
  const bool selected = index == listSelection();
  const int leftEnd = CItem::MENU_LEFT_SELECTOR_WIDTH + SELECTOR_END_REACH;
  const int rightEnd = CItem::MENU_RIGHT_SELECTOR_X - SELECTOR_END_REACH;
  bool highlighted = false;
  if (!single) {
    if (state == POINTER_PRESSED && inside) {
      // A press selects and a release fires. Releasing on an entry other than the selected one
      // therefore fires nothing.
      setListSelection(index);
      highlighted = true;
    } else if (state == POINTER_RELEASED && inside && selected) {
      if (volume) {
        // Its ends change the volume; a second tap in its middle fires.
        if (px < leftEnd) {
          adjustVolume(-1);
        } else if (px > rightEnd) {
          adjustVolume(1);
        } else if (wasSoundSelected) {
          firePrimaryCommand();
        }
        // Taps on the ends count as well, so a middle tap right after a volume change fires at
        // once.
        wasSoundSelected = true;
      } else {
        firePrimaryCommand();
        wasSoundSelected = false;
      }
      highlighted = true;
    } else if (state == POINTER_RELEASED) {
      // Reached when the release fell outside the selected volume entry; the next middle tap is
      // then a first tap again.
      if (volume && selected) wasSoundSelected = false;
    } else {
      highlighted = inside && selected;
    }
  } else {
    const bool choosing = view == VIEW_SELECT_DISTRICT || view == VIEW_SELECT_LEVEL;
    if (state == POINTER_PRESSED && inside && selected) {
      if (px < leftEnd) {
        setGeneralSelectedListItemIndex(index, DIR_LEFT);
      } else if (px > rightEnd) {
        setGeneralSelectedListItemIndex(index, DIR_RIGHT);
      } else if (choosing) {
        triggerCommandIfPointerReleasedInsideCurrentElement(true, 4);
      }
    } else if (state == POINTER_RELEASED && inside && leftEnd <= px && px <= rightEnd && choosing) {
      // Only the district and level selectors fire from the middle. Other selectors react to their
      // ends alone.
      firePrimaryCommand();
    }
    highlighted = selected;
  }

  // Fetched after the touch handling, so that the label, and the volume number put into it below,
  // can show a change in the same paint.
  Reference<String> label = getGeneralListItemLabel(index);
  if (sameText(label, STRING_MORE_GAMES)) label = moreGamesMenuItemLabel;
  if (volume) {
    initStringBuffer(label);
    expandTag(sb, 0, String::valueOf(_volumeLevel[1]));
    label = sb->toString();
  }
  if (highlighted) {
    useItem(CColors::MENU_YELLOW);
    drawMenuSelectorAnimation(volume || withArrows, true);
  }
  const int font = highlighted ? CFonts::BIG : CFonts::DEFAULT;
  // Measured in the font chosen above, so the label stays centred when the highlight enlarges it.
  // In an item 200 wide an 80 wide label starts at 60; a lock is drawn there and moves the text to
  // 74. A locked entry shows no news badge.
  const int x0 = cw / 2 - stringWidth(font, label) / 2;
  int x = x0;
  if (isLocked(view)) {
    drawOutfit(graphics, OUTFIT_LOCK, x0, ch / 2 + 1, 0);
    x = x0 + 14;
  } else if (showsNewsBadge(view, label)) {
    // Steps through frames 0, 1 and 2, holding each for three ticks.
    drawOutfit(graphics, OUTFIT_NEWS_BADGE, x0, ch / 2, (tickNumber / 3) % 3);
    x = x0 + 12;
  }
  drawString(font, label, x, ch >> 1, ANCHOR_LEFT_VCENTRE);
  _endIf();
}

void AppQELplim::drawMenuSelectorAnimation(bool withArrows, bool) {
  const int t = getGlobalTime();
  if (!withArrows) {
    // Both dots get the same phase, from 0 to 499, so they move apart in step and start again
    // every half second.
    paintMenuCircleIndicator(t % 500, true);
    paintMenuCircleIndicator(t % 500, false);
    return;
  }
  paintMenuArrow(t % 1000, true, true);
  paintMenuArrow(t % 1000, false, true);
  paintMenuArrow((t + 500) % 1000, true, true);
  paintMenuArrow((t + 500) % 1000, false, true);
}

void AppQELplim::paintMenuArrow(int, bool right, bool) {
  if (right) {
    // Each arrow sits 17 outward from the inner edge of its selector mark, which keeps the pair
    // symmetrical.
    drawOutfit(graphics, OUTFIT_ARROWS, CItem::MENU_RIGHT_SELECTOR_X + 17, ch / 2, ARROW_RIGHT);
  } else {
    drawOutfit(graphics, OUTFIT_ARROWS, CItem::MENU_LEFT_SELECTOR_X + CItem::MENU_LEFT_SELECTOR_WIDTH - 17, ch / 2,
               ARROW_LEFT);
  }
}

// Two dots start at the label's edges, move outward, shrink and fade.
void AppQELplim::paintMenuCircleIndicator(int phase, bool right) {
  const int f = 256 - phase * 256 / 500;
  // f falls from 256 to 1 over the cycle, fading white, 0xFFFFFF, to 0x9DF2FE. Red and blue are
  // scaled in one multiplication and green in another; the masks remove the bits that spill into
  // neighbouring channels.
  const int color = ((((f * 0x620001) >> 8) + 0x9D00FE) & 0xFF00FF) | ((((f * 0xD00) >> 8) + 0xF200) & 0xFF00);
  const int b = MENU_SELECTOR_BASE_SIZE;
  int s = b - b * phase / 500;
  if (b < 8) s -= 2;
  const int y = ch / 2 - s / 2;
  const int lx = CItem::LIST_ITEM_LABEL_X;
  const int lw = CItem::LIST_ITEM_LABEL_WIDTH;
  // Both dots travel lx outward. The left one also subtracts its size, so its inner edge follows
  // the path while it shrinks: with lx at 40 and the phase at 250 it has moved 20.
  const int x = right ? lx + lw + lx * phase / 500 - 1 : (lx - lx * phase / 500) - s + 1;
  graphics->setColor(color);
  if (b < 8) {
    fillRect(graphics, x, y, s, s);
  } else {
    fillEllipse(graphics, x, y, s, s);
  }
}

void AppQELplim::drawUpArrow() { drawOutfit(graphics, OUTFIT_ARROWS, cw >> 1, ch >> 1, ARROW_PAGE_UP); }

void AppQELplim::drawDownArrow() { drawOutfit(graphics, OUTFIT_ARROWS, cw >> 1, ch >> 1, ARROW_PAGE_DOWN); }

void AppQELplim::paintTextBox(bool speech, bool large, bool bubble) {
  Reference<TextBox> tb = getTextBoxComponent();
  // With no text box there is nothing to page either, so the arrows are skipped too.
  if (!tb) return;
  long long down;
  long long up;
  int downOffset = 0;
  if (!speech) {
    tb->paint(graphics);
    down = large ? CItem::TEXT_DOWN : CItem::SMALL_TEXT_DOWN;
    up = large ? CItem::TEXT_UP : CItem::SMALL_TEXT_UP;
    downOffset = 6;
  } else {
    const int h1 = getFontHeight(1);
    Reference<String> text = tb->_getText();
    const int th = getTextHeight(CItem::SPEECH_TEXT_WIDTH - 2 * h1, CItem::SPEECH_TEXT_HEIGHT, text, 0, 1) + h1;
    // The bubble shrinks to the text plus one line, or takes its full height when that is too
    // tall. With a text area of 100 and a line of 12 the limit is 88: a text of 60 gives a bubble
    // 72 high.
    const int bh = th > CItem::SPEECH_TEXT_HEIGHT - h1 ? CItem::SPEECH_BUBBLE_HEIGHT : th;
    if (bubble) {
      _if(CItem::SPEECH_BUBBLE, 0, 0);
      graphics->setColor(0xFFFFFF);
      fillRoundRect(graphics, 1, 1, cw - 2, bh - 2, 8, 8);
      graphics->setColor(0xB5B5B5);
      drawRoundRect(graphics, 0, 0, cw - 1, bh - 1, 8, 8);
      drawRoundRect(graphics, 1, 1, cw - 3, bh - 3, 8, 8);
      _endIf();
      drawOutfit(graphics, OUTFIT_BUBBLE_POINTER, CItem::SPEECH_BUBBLE_X + CItem::SPEECH_BUBBLE_WIDTH / 2,
                 CItem::SPEECH_BUBBLE_Y + 2, 0);
      // Painted after the bubble and before the text, so the text stays on top where they overlap.
      paintRevolutionary(false);
    }
    // Strictly shorter: a text exactly at the limit scrolls in the box.
    if (th < CItem::SPEECH_TEXT_HEIGHT - h1) {
      // Uses the bubble's own height, so the centred text sits in the middle of the shrunken
      // bubble, one line height in from either side.
      paintCustomSizedTextBox(text, CItem::SPEECH_BUBBLE_X + h1, CItem::SPEECH_BUBBLE_Y,
                              CItem::SPEECH_BUBBLE_WIDTH - 2 * h1, bh);
    } else {
      tb->paint(graphics);
    }
    down = CItem::SPEECH_BUBBLE_DOWN;
    up = CItem::SPEECH_BUBBLE_UP;
  }
  // The arrows come after the text, so a press on one shows its new page at the next paint.
  pageArrow(down, downOffset, true, tb);
  pageArrow(up, 0, false, tb);
}

void AppQELplim::paintCustomSizedTextBox(Reference<String> text, int x, int y, int width, int height) {
  __if(x, y, width, height, x, y);
  drawMultiLineStringNoScroll(graphics, 0, 0, cw, ch, text, 0, 1, ANCHOR_CENTRE);
  _endIf();
}

void AppQELplim::paintTitle(Reference<String> text, bool, long long rect, int font, int color) {
  // Leaves before the item is opened, so _if and _endIf stay paired.
  if (!text || text->length() == 0) return;
  _if(rect, 0, 0);
  // A negative color keeps the drawing color that is already set.
  if (color >= 0) useItem(color);
  drawMultiLineStringNoScroll(graphics, 0, 0, cw, ch, text, font, font, ANCHOR_CENTRE);
  _endIf();
}

void AppQELplim::paintTitle(Reference<String> text, bool flag, bool textBoxStyle) {
  if (textBoxStyle) {
    paintTitle(text, flag, CItem::TEXT_BOX_LABEL, CFonts::BIG, CColors::MENU_CYAN);
  } else {
    paintTitle(text, flag, CItem::LABEL, CFonts::BIG, CColors::MENU_YELLOW);
  }
}

void AppQELplim::paintTitleImage() {
  drawOutfit(graphics, OUTFIT_TITLE_IMAGE, 0, CItem::TITLE_IMAGE_Y, cw, CItem::TITLE_IMAGE_HEIGHT, 0);
}

}  // namespace defaultpkg
