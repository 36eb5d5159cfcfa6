#pragma once
// Which pixel loops the renderer runs: AVX2 ones where the processor has
// them (chosen at run time), else SSE2 ones where the build targets them
// (always on x86-64), else the plain ones (the compiler's generic vectors,
// any machine). All give the same pixels, bit for bit; choosing a lower
// level lets a test compare them on one machine.
namespace javax::microedition::lcdui::pixelpaths {

enum class Level { Plain = 0, Sse2 = 1, Avx2 = 2 };

// The best level this build has on this machine.
Level best();
// Uses `level`, or the best below it when the machine lacks it; use(best())
// goes back to the default.
void use(Level level);
Level inUse();

}  // namespace javax::microedition::lcdui::pixelpaths
