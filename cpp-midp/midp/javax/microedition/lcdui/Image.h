#pragma once
// A picture as 32-bit pixel words (0xAARRGGBB), row by row from the top-left
// corner: blank and mutable, or decoded from a PNG file. The decoder supports
// the subset the art uses (8-bit RGB, palette and RGBA, no interlace) and
// checks nothing of the container.
#include <cstdint>
#include <vector>

#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/Object.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace java::io {
class DataInputStream;
class InputStream;
}  // namespace java::io
namespace java::lang {
class String;
}

namespace javax::microedition::lcdui {

class Image : public java::lang::Object {
 public:
  static constexpr int COLOR_SCHEME_24 = 24;

  // Owned, from newPixelBlock; width × height words.
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int colorScheme = COLOR_SCHEME_24;
  bool isMutable = false;
  // Every pixel has alpha 255, decided once when the image is made: a decoded
  // picture is scanned; a mutable one starts opaque black and every drawing
  // on it stores alpha 255. Drawing the image then takes the copy paths,
  // which give what the blend gives for such pixels. Code that writes
  // `pixels` directly must keep this true to the words it writes.
  bool opaque = false;

  // A bit per pixel, set where alpha is not 0, (width + 63) / 64 words a
  // row: made on the first call for a picture that is neither mutable nor
  // opaque, so that a draw passes over wholly transparent rows and row ends
  // without reading them. Null for the others, and once a context has been
  // opened on the image (its pixels may then change). The same rule as for
  // `opaque` holds for code that writes `pixels` directly.
  const std::uint64_t* inkedBits();

  // Takes ownership of the pixel block, which came from newPixelBlock.
  Image(std::uint32_t* pixels, int width, int height, int colorScheme, bool isMutable);
  ~Image() override;

  // A new context over the pixels on every call; drawing keeps alpha bytes.
  virtual Reference<Graphics> getGraphics();
  virtual int getHeight();
  // Copies width × height words at (x, y) into rgb from offset on, rows
  // scanlength apart. Nothing is checked: the caller keeps both in bounds.
  virtual void getRGB(com::kestrovane::memory::ArrayReference<int> rgb, int offset, int scanlength, int x, int y,
                      int width, int height);
  virtual int getWidth();
  virtual int getColorScheme();

  // Opaque black, mutable.
  static Reference<Image> createImage(int width, int height);
  // A bundle resource; null when there is none.
  static Reference<Image> createImage(Reference<java::lang::String> name);
  // A PNG file from the stream; the stream is closed when this returns.
  // Null for a null stream or an image the decoder refuses.
  static Reference<Image> createImage(Reference<java::io::InputStream> stream);
  // The PNG file in bytes offset to offset + length - 1.
  static Reference<Image> createImage(com::kestrovane::memory::ArrayReference<char> data, int offset, int length);

  // Decodes the chunks after the signature. Null when the size is not
  // positive or too large to hold.
  static Reference<Image> parsePNG(Reference<java::io::DataInputStream> in);

 private:
  std::vector<std::uint64_t> inked_;
  bool inkedMade_ = false;
};

// Undoes the PNG filter of one byte in place: byte index within the row
// (after its filter byte), row number, bytes per pixel and row stride
// locate it in the filtered data. Returns the byte as 0 to 255; an unknown
// filter type leaves the byte as it is and returns 0.
int ReverseFilter(int filterType, char* data, int index, int row, int bytesPerPixel, int stride);

// Undoes the PNG filter of one row of `length` bytes (after its filter byte)
// in place, as ReverseFilter does byte by byte; prev is the row above,
// already reconstructed, or null for the first row. Bytes per pixel 1, 3 or
// 4. Where vector loops exist (SSE2, or AVX2-era ones as pngpaths picks)
// they are used unless `plain` asks for the portable ones. With 3 bytes per pixel one byte past the row (and past
// prev's) may be read. False for an unknown filter type, leaving the row.
bool UnfilterRow(int filterType, unsigned char* row, const unsigned char* prev, int length, int bytesPerPixel,
                 bool plain = false);

// Which loops the decoder's row filters and sample conversion take: AVX2-era
// ones where the processor has them (chosen at run time), else SSE2 or plain
// ones. All give the same pixels; turning the wide ones off lets a test
// compare them on one machine.
namespace pngpaths {
// The wide loops if `on` and the machine has them, else the others.
void useWide(bool on);
bool wideInUse();
}  // namespace pngpaths

}  // namespace javax::microedition::lcdui
