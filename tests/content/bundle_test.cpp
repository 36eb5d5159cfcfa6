// The built bundle: its "/db" read back and walked like the view handler
// walks it, its pictures decoded, its property file checked, and its bytes
// the same on every build.
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <csignal>
#include <map>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>

#include <sys/resource.h>
#include <unistd.h>

#include "DbReader.h"
#include "content/ContentFiles.h"
#include "contentc/Bundle.h"
#include "contentc/Properties.h"
#include "defaultpkg/ViewFlowCodes.h"

#ifdef PLIM_HAVE_LIBPNG
#include <png.h>
#endif

namespace {

using content_test::kContentDir;
using content_test::readText;

using namespace defaultpkg;
using content_test::ReadTable;
namespace fs = std::filesystem;

const fs::path kBundle = fs::path(PLIM_BUILD_DIR) / "bundle";
// A file that cannot be opened gives an empty vector and no error, so a caller that depends on the
// file has to notice that itself.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The view handler's moves over the tables, with every predicate free to
// hold or not: a breadth-first search over the current view and the back
// chain, which decides where TARGET_BACK goes.
class FlowWalk {
 public:
  // The tables are held by reference and must outlive the walk.
  explicit FlowWalk(const std::vector<ReadTable>& db) : db_(db) {}

  // last[v] is the view that TARGET_BACK leads to from v, and 0 means that none is recorded. Two
  // visits to a view with different back chains are different states, since they can lead to
  // different places.
  struct State {
    int current = 0;
    std::array<std::uint8_t, VIEW_COUNT> last{};
    // One byte for the current view and one for each entry of the chain, so equal keys mean equal
    // states as long as view ids fit a byte.
    std::string key() const {
      std::string k(1, static_cast<char>(current));
      k.append(last.begin(), last.end());
      return k;
    }
  };

  // Explores until no new state turns up. Results are left in reached, faults and quitReached, to
  // be read afterwards.
  void run(std::size_t stateLimit) {
    State start;
    std::vector<State> first;
    // The walk starts as if coming from view 0, so the first view gets no way back.
    enterView(start, VIEW_INITIAL_WAIT, false, first);
    for (const State& s : first) push(s);
    while (!queue_.empty()) {
      // Ends a walk that a change to the tables has made explode, and reports that as a fault,
      // since the views reached so far would prove nothing.
      if (seen_.size() > stateLimit) {
        faults.insert("more than " + std::to_string(stateLimit) + " states");
        return;
      }
      State s = queue_.front();
      queue_.pop_front();
      reached.insert(s.current);
      for (int trigger : triggersOf(s.current)) {
        std::vector<State> next;
        fire(s, trigger, next, 0);
        for (const State& n : next) push(n);
      }
    }
  }

  std::set<int> reached;
  // A set, because the same fault comes up again from many states and should be reported once.
  std::set<std::string> faults;
  bool quitReached = false;

 private:
  std::optional<std::int32_t> transition(int view, int trigger) const {
    const ReadTable& t = db_[DB_TRANSITIONS];
    for (int r = 0; r < t.rows(); ++r) {
      // The row's key has the view in its lower 16 bits and the trigger in its upper ones: view 3
      // with trigger 5 is 5 * 65536 + 3 = 327683. Shifting as unsigned avoids a signed overflow.
      if (t.at(r, 0) == static_cast<std::int32_t>(view | static_cast<std::uint32_t>(trigger) << 16)) {
        return t.at(r, 1);
      }
    }
    return std::nullopt;
  }

  // A view's commands are listed whether or not they have a transition, so that fire can report a
  // button that leads nowhere. The other triggers are listed just where a row exists, as a view
  // need not handle them.
  std::vector<int> triggersOf(int view) const {
    std::vector<int> triggers;
    for (const ViewCommandSet& set : VIEW_COMMAND_SETS) {
      if (set.view == view) triggers.insert(triggers.end(), set.commands, set.commands + set.count);
    }
    for (int t = TRIGGER_TIMEOUT; t <= TRIGGER_PAUSE_SLIDER; ++t) {
      if (transition(view, t)) triggers.push_back(t);
    }
    return triggers;
  }

  void push(const State& s) {
    // A state is marked as seen when it is queued and not when it is taken out, so it cannot be
    // queued twice in between.
    if (seen_.insert(s.key()).second) queue_.push_back(s);
  }

  void fire(const State& s, int trigger, std::vector<State>& out, int depth) {
    auto word = transition(s.current, trigger);
    if (!word) {
      faults.insert("view " + std::to_string(s.current) + " offers " + std::to_string(trigger) +
                    " without a transition");
      return;
    }
    // The target is the upper half of the word, read as signed: 0xFFFF becomes -1.
    enterTarget(s, static_cast<std::int16_t>(*word >> 16), out, depth);
  }

  // Follows a target until it ends in a view, in quitting or in nothing. Junctions and menu items
  // lead to further targets, so this and fire call each other, and one trigger can yield several
  // next states.
  void enterTarget(const State& s, int target, std::vector<State>& out, int depth) {
    // Junctions that lead to one another in a ring would recurse without end; the limit turns that
    // into a fault.
    if (depth > 20) {
      faults.insert("targets nest too deep");
      return;
    }
    if (target == TARGET_NONE || target == TARGET_CONSUME) return;
    if (target == TARGET_QUIT) {
      quitReached = true;
      return;
    }
    // Which item is highlighted is not part of the state, so each menu item the view offers is
    // fired in turn.
    if (target == TARGET_SELECTED_ITEM) {
      bool any = false;
      for (const ViewCommandSet& set : VIEW_COMMAND_SETS) {
        if (set.view != s.current) continue;
        for (int i = 0; i < set.count; ++i) {
          if (db_[DB_COMMANDS].at(set.commands[i], 0) == COMMAND_SLOT_MENU_ITEM) {
            any = true;
            fire(s, set.commands[i], out, depth + 1);
          }
        }
      }
      if (!any) faults.insert("selected item without menu items in view " + std::to_string(s.current));
      return;
    }
    if (target == TARGET_BACK) {
      // Read from the chain of the state being left; 0 here means a back button with nowhere to
      // go.
      int back = s.last[s.current];
      if (back == 0) {
        faults.insert("TARGET_BACK into view 0 from view " + std::to_string(s.current));
        return;
      }
      enterView(s, back, true, out);
      return;
    }
    if (target >= FIRST_JUNCTION_ID) {
      int j = target - FIRST_JUNCTION_ID;
      if (j >= db_[DB_JUNCTIONS].rows()) {
        faults.insert("junction " + std::to_string(target) + " has no row");
        return;
      }
      const ReadTable& branches = db_[DB_JUNCTION_BRANCHES];
      // A junction's row gives just the index of its first branch; its end is found from the
      // branches themselves. Starting at row 4 with low bytes 7, 3 and 0, it covers rows 4, 5 and
      // 6.
      for (int row = db_[DB_JUNCTIONS].at(j, 0);; ++row) {
        // Without this check, a junction lacking an unconditional branch would run on through its
        // neighbours' rows and past the table.
        if (row >= branches.rows()) {
          faults.insert("junction " + std::to_string(target) + " runs past its branches");
          return;
        }
        std::int32_t w = branches.at(row, 0);
        enterTarget(s, (w >> 16) & 0xFFFF, out, depth + 1);
        if ((w & 0xFF) == 0) return;  // the unconditional branch ends the search
      }
    }
    if (target < TARGET_BACK || target >= VIEW_COUNT) {
      faults.insert("target " + std::to_string(target) + " is out of range");
      return;
    }
    enterView(s, target, false, out);
  }

  // The back chain exactly as the view handler keeps it.
  void enterView(const State& s, int v, bool back, std::vector<State>& out) {
    // Works on a copy, as the same state is the starting point for the other triggers and
    // branches.
    State n = s;
    int c = s.current;
    if (back) {
      // Going back uses up the link of the view being left, so a later visit can record a new
      // origin.
      n.last[c] = 0;
    } else if (n.last[v] == 0) {
      // The first entry into a view records where it was entered from.
      n.last[v] = static_cast<std::uint8_t>(c);
    } else if (c != 0 && c != v) {
      // The target already has a way back, so it may lie further up the chain: the links from the
      // current view up to it are cleared and its own is kept. With last[5] = 3, last[3] = 2 and
      // last[2] = 1, going from 5 to 2 clears the links of 5 and 3 and leaves 2 leading back to 1.
      int p = c;
      for (;;) {
        int next = n.last[p];
        n.last[p] = 0;
        // Links are cleared as they are passed, so even a chain that runs in a ring comes to a 0
        // and ends.
        if (next == 0 || next == v) break;
        p = next;
      }
    }
    n.current = v;
    out.push_back(n);
  }

  const std::vector<ReadTable>& db_;
  std::unordered_set<std::string> seen_;
  std::deque<State> queue_;
};

std::vector<ReadTable> productDatabase() {
  std::vector<std::uint8_t> bytes = readBytes(kBundle / "db");
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns one.
  EXPECT_FALSE(bytes.empty()) << "no " << (kBundle / "db");
  return content_test::readDatabase(bytes);
}

TEST(ContentBundle, TheDatabaseHasTheTablesTheGameReads) {
  std::vector<ReadTable> db = productDatabase();
  // Fatal, since the lines below index the tables by number.
  ASSERT_EQ(db.size(), 10u);
  EXPECT_EQ(db[DB_VIEWS].rows(), VIEW_COUNT);
  // View 0 stands for no view, so its row stays empty.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(db[DB_VIEWS].at(0, c), 0);
  // Commands are looked up by their id, so the table needs a row for each id up to the last.
  EXPECT_EQ(db[DB_COMMANDS].rows(), CMD_PLATFORM_RESUME + 1);
  EXPECT_EQ(db[DB_STRING_GROUPS].rows(), 304);
  EXPECT_EQ(db[DB_OUTFIT_GROUPS].rows(), 170);
  EXPECT_EQ(db[DB_SOUND_GROUPS].rows(), 33);
  EXPECT_EQ(db[DB_LEVELS].rows(), 17);
  EXPECT_EQ(db[DB_LEVELS].columns, 4);
  EXPECT_EQ(db[DB_DEFAULT_HIGH_SCORES].rows(), 20);
  EXPECT_EQ(db[DB_DEFAULT_HIGH_SCORES].columns, 2);
  for (int list = 0; list < 2; ++list) {
    for (int r = 1; r < 20; ++r) {
      // Strictly greater: two equal neighbouring scores fail too.
      EXPECT_GT(db[DB_DEFAULT_HIGH_SCORES].at(r - 1, list), db[DB_DEFAULT_HIGH_SCORES].at(r, list))
          << "the lists are kept in descending order";
    }
  }
}

TEST(ContentBundle, StartUpGoesFromTheFirstViewThroughTheSplashes) {
  std::vector<ReadTable> db = productDatabase();
  // Looks up a transition as the walk does, but gives -100 when there is none, which no view id
  // equals, so a missing row fails the comparison.
  auto target = [&](int view, int trigger) {
    const ReadTable& t = db[DB_TRANSITIONS];
    for (int r = 0; r < t.rows(); ++r) {
      if (t.at(r, 0) == (view | trigger << 16)) return static_cast<int>(static_cast<std::int16_t>(t.at(r, 1) >> 16));
    }
    return -100;
  };
  const ReadTable& views = db[DB_VIEWS];
  // The upper half of the second column is the view's timeout. The shift binds tighter than the
  // mask, and the mask removes the sign bits a negative word would bring down.
  EXPECT_GT(views.at(VIEW_INITIAL_WAIT, 1) >> 16 & 0xFFFF, 0) << "the first view moves on by itself";
  EXPECT_EQ(target(VIEW_INITIAL_WAIT, TRIGGER_TIMEOUT), VIEW_PLATFORM_INITIALIZATION);
  EXPECT_EQ(views.at(VIEW_PLATFORM_INITIALIZATION, 0) & 0xFF, 60) << "the staged initialisation";
  int timeout = views.at(VIEW_PLATFORM_INITIALIZATION, 1) >> 16 & 0xFFFF;
  // Either no timeout at all, or one of at least 6000, so that the view is not left too early.
  EXPECT_TRUE(timeout == 0 || timeout >= 6000);
  EXPECT_EQ(views.at(VIEW_PLATFORM_INITIALIZATION, 1) & 0xFF, 1) << "the splashes change by time";
  EXPECT_EQ(target(VIEW_PLATFORM_INITIALIZATION, TRIGGER_PLATFORM_INITIALIZED), VIEW_LOAD_BASIC_RESOURCES);

  // The initialisation operation runs exactly once: on one view's entry.
  int initialisers = 0;
  for (int v = 1; v < VIEW_COUNT; ++v) {
    std::uint32_t ops = static_cast<std::uint32_t>(views.at(v, 0));
    // The first column packs four operations, one to a byte. Each comparison adds 1 when it holds,
    // so a view that lists the operation twice is counted twice.
    for (int shift = 0; shift < 32; shift += 8) initialisers += (ops >> shift & 0xFF) == 8;
  }
  EXPECT_EQ(initialisers, 1);
}

TEST(ContentBundle, EveryViewAndTheEndAreReachedFromTheFirstView) {
  std::vector<ReadTable> db = productDatabase();
  FlowWalk walk(db);
  // The limit is there for broken tables; reaching it adds a fault and fails the test.
  walk.run(2000000);
  for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
  // The tilt question before a level is kept idle: the control is asked
  // once, at the start-up.
  for (int v = 1; v < VIEW_COUNT; ++v) {
    // Compared as truth values, so this fails for a view that cannot be reached and also when the
    // idle one becomes reachable again.
    EXPECT_EQ(walk.reached.count(v) != 0, v != VIEW_IN_GAME_TILT_CONFIRM) << "view " << v;
  }
  EXPECT_TRUE(walk.quitReached);
}

TEST(ContentBundle, ThePropertyFileIsTheShippedOne) {
  std::vector<std::uint8_t> bytes = readBytes(kBundle / "plim.cfg");
  std::string text(bytes.begin(), bytes.end());
  std::vector<contentc::Diagnostic> diagnostics;
  contentc::PropertyRules rules;
  // The bundle is what ships, so its properties are held to the release rules.
  rules.release = true;
  contentc::checkProperties("plim.cfg", text, rules, diagnostics);
  for (const auto& d : diagnostics) ADD_FAILURE() << d.text();
  EXPECT_NE(text.find("GameLinkEnabled"), std::string::npos);
}

// A build with the games-catalogue link on ships the same file with only
// its switch turned on.
TEST(ContentBundle, TheGameLinkSwitchOfTheBuild) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The switch is turned on where it stands and its neighbours are kept; a file without one gets
  // the line at its end; a missing blank after the colon is written in.
  const Case cases[] = {
      {"MIDlet-Name: Plim\nGameLinkEnabled: FALSE\nGameLinkName-en: More\n",
       "MIDlet-Name: Plim\nGameLinkEnabled: TRUE\nGameLinkName-en: More\n"},
      {"MIDlet-Name: Plim\n", "MIDlet-Name: Plim\nGameLinkEnabled: TRUE\n"},
      {"GameLinkEnabled:FALSE\n", "GameLinkEnabled: TRUE\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(contentc::withGameLinkEnabled(c.in), c.out) << c.in;

  // The process id in the name keeps test processes running at the same time out of each other's
  // folders.
  fs::path dir = fs::temp_directory_path() / ("plim-bundle-link-" + std::to_string(::getpid()));
  std::vector<contentc::Diagnostic> diagnostics;
  // The last argument asks for the link to be on.
  ASSERT_TRUE(contentc::buildBundle(kContentDir, dir.string(), diagnostics, true));
  std::vector<std::uint8_t> bytes = readBytes(dir / "plim.cfg");
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("GameLinkEnabled: TRUE\n"), std::string::npos);
  EXPECT_EQ(text.find("Enable-Cheats: TRUE"), std::string::npos);
  fs::remove_all(dir);
}

// Every file name in a folder, with its bytes.
std::map<std::string, std::vector<std::uint8_t>> folderBytes(const fs::path& dir) {
  // A map sorted by name, so two folders compare equal whatever order the system lists them in.
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = readBytes(e.path());
  return files;
}

// The bundle is built beside its folder and put in place whole: a build
// that fails part-way (here: files may grow to 64 KiB only, so the larger
// ones cannot be written) leaves the earlier bundle as it was and nothing
// beside it; a build that succeeds leaves no file of the earlier one.
TEST(ContentBundle, ABuildThatFailsPartWayLeavesTheEarlierBundle) {
  fs::path parent = fs::temp_directory_path() / ("plim-bundle-swap-" + std::to_string(::getpid()));
  // Process ids are reused, so an earlier run that broke off may have left this folder behind.
  fs::remove_all(parent);
  fs::path dir = parent / "bundle";
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // folder is read.
  std::ofstream(dir / "stale") << "from an earlier build";
  const auto before = folderBytes(dir);

  std::vector<contentc::Diagnostic> diagnostics;
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it leaves
  // the write to fail with an error that the builder can report.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  // Starts as a copy so that the hard limit stays; with that lowered as well, an ordinary process
  // could not raise the soft limit again.
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool built = contentc::buildBundle(kContentDir, dir.string(), diagnostics);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Restored after the limit, so no write can meet the small limit with the default action in
  // force. Both come before the checks, whose own output might go to a file.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(built);
  bool named = false;
  // One such message among the diagnostics is enough; other faults may stand beside it.
  for (const auto& d : diagnostics) named = named || d.message.find("cannot write") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_EQ(folderBytes(dir), before);
  // A default-constructed iterator is the end, so the distance counts the entries of the parent
  // folder: 1 is the bundle alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(parent), fs::directory_iterator()), 1)
      << "something left beside the bundle";

  // The failed build's messages are still in the list and would mix with those of the next one.
  diagnostics.clear();
  ASSERT_TRUE(contentc::buildBundle(kContentDir, dir.string(), diagnostics));
  EXPECT_FALSE(fs::exists(dir / "stale"));
  EXPECT_EQ(readBytes(dir / "db"), readBytes(kBundle / "db"));
  EXPECT_EQ(std::distance(fs::directory_iterator(parent), fs::directory_iterator()), 1)
      << "something left beside the bundle";
  fs::remove_all(parent);
}

TEST(ContentBundle, RebuildingGivesTheSameBytes) {
  fs::path dir = fs::temp_directory_path() / ("plim-bundle-" + std::to_string(::getpid()));
  std::vector<contentc::Diagnostic> diagnostics;
  ASSERT_TRUE(contentc::buildBundle(kContentDir, dir.string(), diagnostics));
  // Just these five files are compared; the sounds are not part of this check.
  for (const char* name : {"db", "plim.cfg", "Default.image", "splash1.image", "splash2.image"}) {
    EXPECT_EQ(readBytes(dir / name), readBytes(kBundle / name)) << name;
  }
  fs::remove_all(dir);
}

#ifdef PLIM_HAVE_LIBPNG
struct Decoded {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  bool ok = false;
};

Decoded decodeHeader(const fs::path& path) {
  Decoded d;
  png_image image{};
  // libpng requires the version to be set and the rest to be zero before the first call.
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> bytes = readBytes(path);
  // The full decode proves the stream; the header fields are read apart.
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    // Asks for four bytes to a pixel whatever the file holds, so a picture of 320 by 480 takes
    // 614400 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which is how the buffer was sized.
    d.ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  }
  // The header fields have fixed places: 8 bytes of signature, 4 of length and 4 of chunk name put
  // the width at 16. They are read from the raw bytes because the decoded image no longer tells
  // the file's own depth, colour type or interlacing.
  if (bytes.size() > 29) {
    // The highest byte comes first: 0, 0, 1, 64 is 256 + 64 = 320.
    d.width = png_uint_32(bytes[16]) << 24 | bytes[17] << 16 | bytes[18] << 8 | bytes[19];
    d.height = png_uint_32(bytes[20]) << 24 | bytes[21] << 16 | bytes[22] << 8 | bytes[23];
    d.depth = bytes[24];
    d.colourType = bytes[25];
    d.interlace = bytes[28];
  }
  return d;
}

TEST(ContentBundle, PicturesArePngsTheRuntimeDecodes) {
  struct Expected {
    const char* name;
    png_uint_32 maxWidth, maxHeight;
    bool wholeScreen;
  };
  for (const Expected& e : {Expected{"Default.image", 320, 480, true},
                            Expected{"splash1.image", 320, 480, false},
                            Expected{"splash2.image", 320, 480, false}}) {
    // Adds the picture's name to each failure in this round, since the checks below do not print
    // it.
    SCOPED_TRACE(e.name);
    Decoded d = decodeHeader(kBundle / e.name);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.depth, 8);
    // In the PNG format, 2 is true colour and 6 is true colour with alpha; palettes and greyscale
    // are refused.
    EXPECT_TRUE(d.colourType == 2 || d.colourType == 6);
    EXPECT_EQ(d.interlace, 0);
    EXPECT_LE(d.width, e.maxWidth);
    EXPECT_LE(d.height, e.maxHeight);
    // The splashes may be smaller than the screen, but this picture has to fill it exactly.
    if (e.wholeScreen) {
      EXPECT_EQ(d.width, 320u);
      EXPECT_EQ(d.height, 480u);
    }
  }
}
#endif

}  // namespace
