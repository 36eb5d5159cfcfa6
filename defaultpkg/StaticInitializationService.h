#pragma once
// Runs the class static initialisers and finalisers of the game in their
// fixed order.

namespace defaultpkg {

class StaticInitializationService {
 public:
  // Config first: the application's initialiser reads its screen size.
  static void __initStaticData();
  static void __finalizeStaticData();

  StaticInitializationService() = delete;
};

}  // namespace defaultpkg
