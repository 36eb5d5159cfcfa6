#pragma once
// The menus' two title-band colours (the names do not describe the hues).

namespace defaultpkg {

class CColors {
 public:
  static constexpr int MENU_CYAN = 0x9B5DA0;
  static constexpr int MENU_YELLOW = 0x72ECFE;

  CColors() = delete;
};

}  // namespace defaultpkg
