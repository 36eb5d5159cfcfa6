// The menus' white page with paint splatters growing in, the splatters
// behind the soft keys, and the loading screen's field of 32 splatters.
// Every splatter's shape comes from a hash of its position, so a repaint at
// any moment draws the same splatter at its age.
#include <algorithm>
#include <cstdint>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Clock.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;
using javax::microedition::lcdui::Graphics;

int AppQELplim::splatter1X = 0;
int AppQELplim::splatter1Y = 0;
int AppQELplim::splatter2X = 0;
int AppQELplim::splatter2Y = 0;
int AppQELplim::splatter1DelayTime = 0;
int AppQELplim::splatter2DelayTime = 0;
int AppQELplim::button1SplatterX = 0;
int AppQELplim::button1SplatterY = 0;
int AppQELplim::button2SplatterX = 0;
int AppQELplim::button2SplatterY = 0;
int AppQELplim::buttonSplatter1DelayTime = 0;
int AppQELplim::buttonSplatter2DelayTime = 0;
bool AppQELplim::refreshSplatters = false;
ArrayReference<char> AppQELplim::loadingSplashXLocations;
ArrayReference<char> AppQELplim::loadingSplashYLocations;
ArrayReference<int> AppQELplim::loadingSplashStartTimes;
int AppQELplim::lastLoadinSplashIdx = 0;

void AppQELplim::_initStatics_splatters() {
  splatter1X = splatter1Y = splatter2X = splatter2Y = 0;
  splatter1DelayTime = splatter2DelayTime = 0;
  button1SplatterX = button1SplatterY = button2SplatterX = button2SplatterY = 0;
  buttonSplatter1DelayTime = buttonSplatter2DelayTime = 0;
  refreshSplatters = false;
  lastLoadinSplashIdx = 0;
}

void AppQELplim::_releaseStatics_splatters() {
  loadingSplashXLocations.release();
  loadingSplashYLocations.release();
  loadingSplashStartTimes.release();
}

namespace {

using A = AppQELplim;

constexpr int SPLATTER_GROWTH_MS = 2500;
constexpr int LOADING_SPLASH_LIFE_MS = 16000;
constexpr int LOADING_SPLASH_STAGGER_MS = 500;
constexpr int PAGE_SPLATTER_WAIT_MS = 500;
constexpr int PAGE_SPLATTER_SETTLE_MS = 600;
constexpr int SPLATTER_SIZE = 32;

// The hash of the seeded generator, without its state.
int hash(int s) {
  const std::uint32_t k = 0xDEECE66Du;
  return static_cast<int>(((static_cast<std::uint32_t>(s) ^ k) * k + 11u) & 0x7FFFFFFFu);
}

int wrapMul(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// A draw of the shared generator made non-negative; the most negative int
// stays negative, so its remainder may be too.
int r() {
  int v = Clock::nextRandomInt();
  return v < 0 ? static_cast<int>(0u - static_cast<std::uint32_t>(v)) : v;
}

// r() % n, or 0 while the layout has not given n yet (a view flow that
// reaches a menu before the game is initialised); the draw is made either
// way.
int below(int n) {
  const int v = r();
  return n > 0 ? v % n : 0;
}

int splatterColor(int x, int y) { return A::MENU_SPLASH_COLORS[hash(wrapMul(x, y) + 1) % 6]; }

int timeInView() {
  int now = A::getGlobalTime();
  return std::min(now - A::_entryTime, A::_timeout - A::_entryTime);
}

}  // namespace

void AppQELplim::drawPrimitiveSplatter(Reference<Graphics> g, int x, int y, int age, int size, int color) {
  const int seed = wrapMul(x, y) + 1;
  effect_randseed = seed;
  const int base = hash(seed) & 511;
  const int scale = age < 0 ? 0 : std::min(8 * age, 1024);
  g->setColor(color);
  const int d2 = 2 * size;
  const int s15 = 3 * size / 2;
  const int half = size >> 1;
  const int quarter = size >> 2;
  const int twoThirds = 2 * size / 3;
  for (int k = 102; k <= 510; k += 102) {
    effect_randseed = static_cast<int>(static_cast<std::uint32_t>(effect_randseed) + 1u);
    const int angle = (k + (hash(effect_randseed) & 127) + base) % 512;
    const int dist = getSeededRandom(s15) + half;
    const int spot = getSeededRandom(quarter) + twoThirds;
    for (int j = 4; j >= 1; --j) {
      const int radius = (getSeededRandom(dist >> 2) + dist) * j / 4 + half;
      const int d = getSeededRandom(spot >> 1) + spot * (4 - j) / 8;
      const int dx = sin(angle, radius) * scale >> 10;
      const int dy = sin(angle + 128, radius) * scale >> 10;
      fillEllipse(g, x + dx - (d >> 1), y + dy - (d >> 1), d, d);
      const int drip = getSeededRandom(d2) * age;
      if (d > 8) {
        drawVerticalLine(g, x + dx + 1, y + dy, y + dy + (drip >> 11));
        drawVerticalLine(g, x + dx, y + dy, y + dy + (drip >> 10));
      }
    }
  }
  // The centre starts large and shrinks to a third by age 64.
  const int f = std::clamp(3072 - 32 * age, 1024, 3072);
  for (int i = 0; i < 3; ++i) {
    const int dd = ((getSeededRandom(quarter) + twoThirds) * f * 7) >> 12;
    const int ox = (getSeededRandom(size) - half) * 2 / 3;
    const int oy = (getSeededRandom(size) - half) * 2 / 3;
    fillEllipse(g, x - (dd >> 1) + ox, y - (dd >> 1) + oy, dd, dd);
  }
}

void AppQELplim::drawMenuSplatter(int x, int y, int startTime, int color, int size) {
  int now = getGlobalTime();
  if (now < startTime) return;
  // In 64 bits: a splatter shown for more than half an hour keeps its form
  // instead of starting over from a dot.
  long long age = (static_cast<long long>(now) - startTime) * 1024 / SPLATTER_GROWTH_MS;
  drawPrimitiveSplatter(graphics, x, y, static_cast<int>(std::clamp(age, 0LL, 1023LL)), size, color);
}

void AppQELplim::paintMenuBackground(bool whiteFill, bool withoutPageSplatters) {
  if (whiteFill) useItem(0xFFFFFF);
  if (!withoutPageSplatters) {
    if (!refreshSplatters || timeInView() >= PAGE_SPLATTER_WAIT_MS) {
      drawMenuSplatter(splatter1X, splatter1Y, splatter1DelayTime, splatterColor(splatter1X, splatter1Y),
                       SPLATTER_SIZE);
      drawMenuSplatter(splatter2X, splatter2Y, splatter2DelayTime, splatterColor(splatter2X, splatter2Y),
                       SPLATTER_SIZE);
    }
    if (timeInView() > PAGE_SPLATTER_SETTLE_MS) refreshSplatters = false;
  }
  paintButtons(0xFFFFFF, true);
}

void AppQELplim::setButtonSplatterLocations() {
  refreshSplatters = true;
  const int v = MENU_BUTTON_SPLATTER_MAX_VARIATION;
  const int w = CItem::BACKGROUND_WIDTH;
  const int h = CItem::BACKGROUND_HEIGHT;
  const int now = getGlobalTime();
  button1SplatterX = below(v);
  button1SplatterY = h - below(v);
  button2SplatterX = w - below(v);
  button2SplatterY = h - below(v);
  buttonSplatter1DelayTime = now + below(1000);
  buttonSplatter2DelayTime = now + below(1000);
}

void AppQELplim::hook_setOtherMenuSplatterLocations() {
  const int m = MENU_RANDOM_SPLATTER_MAX_HEIGHT;
  const int vw = VIEWPORT_WIDTH;
  const int now = getGlobalTime();
  splatter1X = below(vw);
  splatter1Y = below(m);
  splatter1DelayTime = now + below(1000);
  splatter2X = vw > 0 ? (below(vw) + splatter1X) % vw : below(vw);
  // Between half and three quarters of the band away from the first.
  const int away = (m >> 1) + below(m >> 2);
  splatter2Y = m > 0 ? (splatter1Y + away) % m : 0;
  splatter2DelayTime = splatter1DelayTime + 1000;
  setButtonSplatterLocations();
}

void AppQELplim::hook_setMainMenuSplatterLocations() { setButtonSplatterLocations(); }

void AppQELplim::hook_enterMenu() {
  playMusic(0, 100, 1000);
  setButtonSplatterLocations();
}

void AppQELplim::initLoadingSplash(int i) {
  loadingSplashXLocations[i] = static_cast<char>(below(CItem::BACKGROUND_WIDTH >> 2));
  loadingSplashYLocations[i] = static_cast<char>(below(CItem::BACKGROUND_HEIGHT >> 2));
  loadingSplashStartTimes[i] = getGlobalTime() + LOADING_SPLASH_STAGGER_MS;
}

void AppQELplim::initLoadingSplashes() {
  if (!loadingSplashStartTimes) {
    loadingSplashXLocations = new Array<char>(LOADING_SPLASH_COUNT);
    loadingSplashYLocations = new Array<char>(LOADING_SPLASH_COUNT);
    loadingSplashStartTimes = new Array<int>(LOADING_SPLASH_COUNT);
  }
  lastLoadinSplashIdx = 0;
  const int now = getGlobalTime();
  for (int i = 0; i < LOADING_SPLASH_COUNT; ++i) {
    initLoadingSplash(i);
    loadingSplashStartTimes[i] = now + LOADING_SPLASH_STAGGER_MS * i;
  }
}

void AppQELplim::paintProgressBar(Reference<String> label, bool) {
  if (!loadingSplashStartTimes) initLoadingSplashes();
  int& last = lastLoadinSplashIdx;
  if (getGlobalTime() > loadingSplashStartTimes[last] + LOADING_SPLASH_LIFE_MS) {
    initLoadingSplash(last);
    last = (last + 1) % LOADING_SPLASH_COUNT;
  }
  _if(CItem::BACKGROUND, 0, 0);
  // The splatter recycled next goes first, under the others.
  drawMenuSplatter(4 * loadingSplashXLocations[last], 4 * loadingSplashYLocations[last],
                   loadingSplashStartTimes[last], MENU_SPLASH_COLORS[last % 6], SPLATTER_SIZE);
  for (int i = (last + 1) % LOADING_SPLASH_COUNT; i != last; i = (i + 1) % LOADING_SPLASH_COUNT) {
    drawMenuSplatter(4 * loadingSplashXLocations[i], 4 * loadingSplashYLocations[i], loadingSplashStartTimes[i],
                     GAME_COLORS[i % 7], SPLATTER_SIZE);
  }
  // No key or action reaches the view flow while loading.
  _actions = 0;
  _positiveKeys = 0;
  _negativeKeys = 0;
  _endIf();
  if (label) {
    drawString(0, label, CItem::BACKGROUND_WIDTH / 2,
               CItem::PROGRESS_LABEL_Y + CItem::PROGRESS_LABEL_HEIGHT / 2 - 26, 3);
  }
}

}  // namespace defaultpkg
