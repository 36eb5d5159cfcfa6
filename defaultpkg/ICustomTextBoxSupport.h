/*
 * One text getter per view, all pure virtual, so a class can be instantiated only when it supplies
 * every one of them. The getters take no argument: whatever a text depends on has to come from the
 * implementer's own state at the time of the call.
 */
#pragma once
// Texts of the views whose text box shows a text made by code.
#include "java/lang/String.h"

namespace defaultpkg {

class ICustomTextBoxSupport {
 public:
  // Virtual, so that deleting an implementer through this interface also runs the implementer's
  // destructor.
  virtual ~ICustomTextBoxSupport() = default;
  virtual Reference<java::lang::String> getTextForView_EnableTiltControlsPrompt() = 0;
  virtual Reference<java::lang::String> getTextForView_CalibrateTiltControls() = 0;
  virtual Reference<java::lang::String> getTextForView_CalibrateTiltControlsConfirm() = 0;
  virtual Reference<java::lang::String> getTextForView_LevelStartConfirm() = 0;
  virtual Reference<java::lang::String> getTextForView_InGameTiltConfirm() = 0;
  virtual Reference<java::lang::String> getTextForView_FirstBlockInDistrictText() = 0;
  virtual Reference<java::lang::String> getTextForView_LevelInfo() = 0;
  virtual Reference<java::lang::String> getTextForView_GetMoreGames() = 0;
  virtual Reference<java::lang::String> getTextForView_Credits() = 0;
  virtual Reference<java::lang::String> getTextForView_Help() = 0;
  virtual Reference<java::lang::String> getTextForView_InGameHelpView() = 0;
  virtual Reference<java::lang::String> getTextForView_InGameSpeech() = 0;
  virtual Reference<java::lang::String> getTextForView_About() = 0;
  virtual Reference<java::lang::String> getTextForView_DisplayLevelTrophies() = 0;
  virtual Reference<java::lang::String> getTextForView_LocalHighScores() = 0;
  // A getter added here has to be written in each concrete implementer too, or that class becomes
  // abstract.
  virtual Reference<java::lang::String> getTextForView_Trophies() = 0;
};

}  // namespace defaultpkg
