// Config: empty at load, filled by its initialiser, emptied by its finaliser
// while the screen size keeps its last value. The statics are process-wide,
// so the whole life runs in one test.
#include <gtest/gtest.h>

#include "TextUtil.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"

using defaultpkg::Config;
using java::lang::String;
using langtest::S;
using langtest::text;

namespace {

std::vector<Reference<String>*> textMembers() {
  return {&Config::LANGUAGE_NAMES,      &Config::DEFAULT_LANGUAGE,       &Config::LANDSCAPE_NOT_SUPPORTED_LABEL,
          &Config::PROJECT_NAME,        &Config::EXIT_BUTTON_LABEL,      &Config::SPLASH_RESOURCE_NAME,
          &Config::PAUSE_LABEL,         &Config::SPLASH_RESOURCE_SUFFIX, &Config::RESUME_BUTTON_LABEL,
          &Config::SELECT_BUTTON_LABEL};
}

}  // namespace

TEST(Config, LifeFromLoadToFinaliser) {
  for (auto* m : textMembers()) EXPECT_EQ(m->object, nullptr);
  EXPECT_EQ(Config::SCREEN_WIDTH, 0);
  EXPECT_EQ(Config::SCREEN_HEIGHT, 0);

  Config::__staticInitializer();
  EXPECT_EQ(text(Config::LANGUAGE_NAMES), u"English");
  EXPECT_EQ(text(Config::DEFAULT_LANGUAGE), u"en");
  EXPECT_EQ(Config::SCREEN_HEIGHT, 480);
  EXPECT_EQ(Config::SCREEN_WIDTH, 320);
  EXPECT_EQ(text(Config::LANDSCAPE_NOT_SUPPORTED_LABEL),
            u"The game is not playable in this mode. Please rotate your display.");
  EXPECT_EQ(text(Config::PROJECT_NAME), u"plim");
  EXPECT_EQ(text(Config::EXIT_BUTTON_LABEL), u"Exit");
  EXPECT_EQ(text(Config::SPLASH_RESOURCE_NAME), u"splash");
  EXPECT_EQ(text(Config::PAUSE_LABEL), u"Paused");
  EXPECT_EQ(text(Config::SPLASH_RESOURCE_SUFFIX), u".image");
  EXPECT_EQ(text(Config::RESUME_BUTTON_LABEL), u"Resume");
  EXPECT_EQ(text(Config::SELECT_BUTTON_LABEL), u"Select");
  for (auto* m : textMembers()) EXPECT_EQ((*m)->refCount, 1);

  // The names formed from the members.
  EXPECT_EQ(text(Config::PROJECT_NAME + S(u".cfg")), u"plim.cfg");
  EXPECT_EQ(text(Config::PROJECT_NAME + S(u"gd")), u"plimgd");
  EXPECT_EQ(text(S(u"/") + Config::DEFAULT_LANGUAGE), u"/en");
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(text(S(u"/") + Config::SPLASH_RESOURCE_NAME + i + Config::SPLASH_RESOURCE_SUFFIX),
              i == 1 ? u"/splash1.image" : u"/splash2.image");
  }

  // A second run replaces the Strings; one held elsewhere stays alive.
  Reference<String> oldName = Config::PROJECT_NAME;
  Config::__staticInitializer();
  EXPECT_NE(Config::PROJECT_NAME.object, oldName.object);
  EXPECT_EQ(oldName->refCount, 1);
  EXPECT_EQ(text(oldName), u"plim");

  // The layout scaling stores whatever size the canvas reports.
  struct Size { int w, h; };
  for (Size sz : {Size{480, 320}, Size{0, 0}, Size{-5, 7}, Size{320, 480}}) {
    defaultpkg::CItem::scaleLayout(sz.w, sz.h);
    EXPECT_EQ(Config::SCREEN_WIDTH, sz.w);
    EXPECT_EQ(Config::SCREEN_HEIGHT, sz.h);
  }
  EXPECT_EQ(text(Config::PROJECT_NAME), u"plim");  // the texts are untouched

  // The canvas overwrites the size; the finaliser leaves it.
  Config::SCREEN_WIDTH = 640;
  Config::SCREEN_HEIGHT = 960;
  Config::__staticFinalizer();
  for (auto* m : textMembers()) EXPECT_EQ(m->object, nullptr);
  EXPECT_EQ(Config::SCREEN_WIDTH, 640);
  EXPECT_EQ(Config::SCREEN_HEIGHT, 960);
  Config::__staticFinalizer();  // already empty: nothing happens
  for (auto* m : textMembers()) EXPECT_EQ(m->object, nullptr);

  // Initialised again for the process-exit releases to find something to do.
  Config::__staticInitializer();
  EXPECT_EQ(Config::SCREEN_WIDTH, 320);
}
