#pragma once
// Which pixel loops the renderer runs: the SSE2 ones where the machine has
// them, otherwise the plain ones (the compiler's generic vectors, any
// machine). Both give the same pixels, bit for bit; forcing the plain loops
// lets a test compare the two on one machine.
namespace javax::microedition::lcdui::pixelpaths {

// True when the SSE2 loops were built in.
bool simdBuilt();
// Forces the plain loops (true) or lets the renderer pick again (false).
void forcePlain(bool plain);
// True when the SSE2 loops are in use.
bool simdInUse();

}  // namespace javax::microedition::lcdui::pixelpaths
