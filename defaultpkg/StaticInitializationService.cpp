/*
 * Calls the initialisers and finalisers of the classes one by one, so a class that gains statics
 * has to be entered here by hand. The finalisers do not mirror the setup order: the application is
 * released first and Config only after Clock.
 */
#include "defaultpkg/StaticInitializationService.h"

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/StaticObject.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

void StaticInitializationService::__initStaticData() {
  Config::__staticInitializer();
  AppQELplim::__staticInitializer();
  CItem::__staticInitializer();
  Clock::__staticInitializer();
  StaticObject::__staticInitializer();
  TextBox::__staticInitializer();
  Unit::__staticInitializer();
}

void StaticInitializationService::__finalizeStaticData() {
  // The layout table has nothing to release.
  AppQELplim::__staticFinalizer();
  Clock::__staticFinalizer();
  Config::__staticFinalizer();
  StaticObject::__staticFinalizer();
  TextBox::__staticFinalizer();
  Unit::__staticFinalizer();
}

}  // namespace defaultpkg
