// Random sequences of translate, setClip, clipRect and fillRect cover the
// same pixels as java.awt does (table made by tests/jdk/GenClipFill.java).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/RenderTarget.h"

namespace {

struct JdkOp {
  char op;
  int a, b, c, d;
};
struct JdkCase {
  std::vector<JdkOp> ops;
  const char* picture;  // 16 x 12, '.' untouched, 'a' + k the k-th fill
};

const JdkCase kCases[] = {
#include "../data/render/clip_fill_jdk.inc"
};

TEST(ClipFillJdk, SameCoverageAsTheJdk) {
  int index = 0;
  for (const auto& c : kCases) {
    render_test::Target t(16, 12, false);
    auto& g = t.g();
    int fills = 0;
    for (const auto& op : c.ops) {
      switch (op.op) {
        case 't': g.translate(op.a, op.b); break;
        case 's': g.setClip(op.a, op.b, op.c, op.d); break;
        case 'c': g.clipRect(op.a, op.b, op.c, op.d); break;
        default:
          g.setColor(++fills);
          g.fillRect(op.a, op.b, op.c, op.d);
          break;
      }
    }
    std::string got;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        const std::uint32_t v = t.at(x, y);
        got += v == 0 ? '.' : static_cast<char>('a' + static_cast<int>(v & 0xFFFFFF) - 1);
      }
    }
    EXPECT_EQ(got, c.picture) << "case " << index;
    ++index;
  }
}

}  // namespace
