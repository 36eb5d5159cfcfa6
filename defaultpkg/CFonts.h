#pragma once
// The font ids the menus name.

namespace defaultpkg {

class CFonts {
 public:
  static constexpr int BIG = 0;
  static constexpr int DEFAULT = 2;

  CFonts() = delete;
};

}  // namespace defaultpkg
