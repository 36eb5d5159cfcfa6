// Outfits: the records and image specifications of "/outfits", the image
// phase of the loader over the PNG blocks of "/images", and drawing an
// outfit for a time or a frame number.
#include <cstdio>
#include <cstdlib>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/OutfitFormat.h"
#include "java/io/DataInputStream.h"
#include "java/io/InputStream.h"
#include "java/lang/Class.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::io::DataInputStream;
using java::lang::String;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
namespace of = outfitformat;

// The static fields below hold nothing usable until _initStatics_outfits has run.
// _initOutfitSupport then fills the tables, _prepareOutfitResourceLoading marks which images are
// wanted, repeated calls of _loadNextImage create them, and the drawing methods only read the
// result.
Reference<String> AppQELplim::_DEFAULT_OUTFIT_RESOURCE;
Reference<String> AppQELplim::_DEFAULT_OUTFIT_PIXEL_DATA_RESOURCE;
// Indexed by outfit id, with a null slot for an id that has no record. A record is a fixed header,
// its frames, a 16-bit reference count and then that many 16-bit image specification numbers.
ArrayReference<ArrayReference<char>> AppQELplim::_outfits;
int AppQELplim::_outfitImageSpecCount = 0;
ArrayReference<ArrayReference<char>> AppQELplim::_outfitImageSpecs;
// Parallel to _outfitImageSpecs: entry s is the image of specification s, or null while it is not
// loaded.
ArrayReference<Reference<Image>> AppQELplim::_outfitImages;
ArrayReference<bool> AppQELplim::_outfitImagesToLoad;
ArrayReference<ArrayReference<char>> AppQELplim::_palettes;
ArrayReference<ArrayReference<char>> AppQELplim::_trnsChunks;
// True while the stream still stands before the block of the current pixel index, so that moving
// to the next index has to step over it first.
bool AppQELplim::_shouldSkipOutfitImageData = false;
// True while resourceBuffer holds the block of the current pixel index; _pngImageSizeCache is then
// the length of that block.
bool AppQELplim::_hasCachedImageData = false;
int AppQELplim::_pngImageSizeCache = 0;

namespace {

// The cast matters where char is signed: without it a width of 200 would come back as -56.
int u8(const ArrayReference<char>& a, int i) { return static_cast<unsigned char>(a[i]); }
int s8(const ArrayReference<char>& a, int i) { return static_cast<signed char>(a[i]); }
// High byte first: the bytes 1 and 44 give 1 * 256 + 44 = 300.
int u16(const ArrayReference<char>& a, int i) { return u8(a, i) << 8 | u8(a, i + 1); }

ArrayReference<char> bytesOf(const std::vector<std::uint8_t>& v) {
  ArrayReference<char> a(new Array<char>(static_cast<int>(v.size())));
  for (size_t i = 0; i < v.size(); ++i) a[static_cast<int>(i)] = static_cast<char>(v[i]);
  return a;
}

// The outfit's resource-group mask; an outfit without a row loads in no run.
int outfitGroupMask(int id) {
  auto& tables = AppQELplim::_dbTables;
  // A mask of 0 shares no bit with any set of groups, so a missing table simply leaves the outfit
  // out of loading.
  if (!tables || DB_OUTFIT_GROUPS >= tables->length || !tables[DB_OUTFIT_GROUPS]) return 0;
  if (AppQELplim::_dbRowSizes[DB_OUTFIT_GROUPS] < 1 || id >= AppQELplim::_getRowCount(DB_OUTFIT_GROUPS)) return 0;
  return AppQELplim::readDatabase(DB_OUTFIT_GROUPS, id, 0);
}

Reference<java::io::InputStream> openResource(Reference<String> name) {
  java::lang::Class resources;
  return resources.getResourceAsStream(name);
}

// Does not return, so the callers can go on using the checked data without a branch of their own.
[[noreturn]] void refuse(const char* resource, const char* fault) {
  std::fprintf(stderr, "plim: cannot use the resource \"%s\": %s\n", resource, fault);
  std::exit(EXIT_FAILURE);
}

// Reads a whole resource through a stream of its own, so that the check of
// "/images" does not depend on the size of the resource buffer.
std::vector<std::uint8_t> readWhole(Reference<String> name, bool& found) {
  std::vector<std::uint8_t> bytes;
  Reference<java::io::InputStream> in = openResource(name);
  // Kept apart from the byte count, since an empty resource and a missing one both give an empty
  // vector.
  found = static_cast<bool>(in);
  if (!in) return bytes;
  ArrayReference<char> chunk(new Array<char>(65536));
  for (;;) {
    // A read may deliver less than a full chunk, so only the n bytes received are appended and the
    // loop goes on until nothing more comes.
    int n = in->read(chunk, 0, chunk->length);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk->data, chunk->data + n);
  }
  in->close();
  return bytes;
}

}  // namespace

// Has to run before _initOutfitSupport, which reads both names and writes into the slots of
// _outfits. The arrays sized by specification or palette are created there, once their counts are
// known.
void AppQELplim::_initStatics_outfits() {
  _DEFAULT_OUTFIT_RESOURCE = new String(u"/outfits");
  _DEFAULT_OUTFIT_PIXEL_DATA_RESOURCE = new String(u"/images");
  _outfits = new Array<ArrayReference<char>>(OUTFIT_SLOT_COUNT);
  _outfitImageSpecCount = 0;
  _shouldSkipOutfitImageData = false;
  _hasCachedImageData = false;
  _pngImageSizeCache = 0;
}

void AppQELplim::_releaseStatics_outfits() {
  _DEFAULT_OUTFIT_RESOURCE.release();
  _DEFAULT_OUTFIT_PIXEL_DATA_RESOURCE.release();
  _outfits.release();
  _outfitImageSpecs.release();
  _outfitImages.release();
  _outfitImagesToLoad.release();
  _palettes.release();
  _trnsChunks.release();
}

void AppQELplim::_initOutfitSupport() {
  // Both files are checked whole here, so that a damaged one stops the
  // start-up with its name instead of misleading the image phase later.
  bool found = false;
  std::vector<std::uint8_t> outfits = readWhole(_DEFAULT_OUTFIT_RESOURCE, found);
  if (!found) refuse("/outfits", "the resource is missing");
  of::OutfitTables tables;
  // The reader returns null on success and otherwise the text of the fault, which refuse prints.
  if (const char* fault = of::readOutfits(outfits.data(), static_cast<long long>(outfits.size()), tables)) {
    refuse("/outfits", fault);
  }
  std::vector<std::uint8_t> images = readWhole(_DEFAULT_OUTFIT_PIXEL_DATA_RESOURCE, found);
  if (!found) refuse("/images", "the resource is missing");
  of::ImageBlocks blocks;
  // The outfits have to be parsed first, because their pixel index count is what the image blocks
  // are checked against. The parsed blocks are not kept: the image phase reads "/images" again,
  // one block at a time.
  if (const char* fault = of::readImageBlocks(images.data(), static_cast<long long>(images.size()),
                                              tables.pixelIndexCount, blocks)) {
    refuse("/images", fault);
  }

  int specs = static_cast<int>(tables.specPixelIndex.size());
  _outfitImageSpecCount = specs;
  _outfitImageSpecs = new Array<ArrayReference<char>>(specs);
  _outfitImagesToLoad = new Array<bool>(specs);
  _outfitImages = new Array<Reference<Image>>(specs);
  for (int s = 0; s < specs; ++s) {
    ArrayReference<char> spec(new Array<char>(of::IMAGE_SPEC_SIZE));
    spec[of::SPEC_FILE_BYTE] = static_cast<char>(tables.specFileByte[s]);
    // Split high byte first, as u16 reads it back: pixel index 300 is stored as 1 and 44.
    spec[of::SPEC_PIXEL_INDEX] = static_cast<char>(tables.specPixelIndex[s] >> 8);
    spec[of::SPEC_PIXEL_INDEX + 1] = static_cast<char>(tables.specPixelIndex[s]);
    _outfitImageSpecs[s] = spec;
  }
  // Emptied first, so that a slot beyond the last new record cannot keep an older one.
  for (int i = 0; i < OUTFIT_SLOT_COUNT; ++i) _outfits[i].release();
  for (size_t i = 0; i < tables.records.size(); ++i) {
    ArrayReference<char> record = bytesOf(tables.records[i]);
    _outfits[static_cast<int>(i)] = record;
    int frames = u8(record, of::REC_FRAME_COUNT);
    // The reference list has no fixed place: it starts after the frames, so its offset depends on
    // the frame count of each record.
    int refsAt = of::REC_FRAMES + frames * of::FRAME_SIZE;
    int refs = u16(record, refsAt);
    for (int j = 0; j < refs; ++j) {
      // The palette number is known to the outfit, not to the specification, so it is copied over
      // here. Where two records refer to the same specification, the later one's number stays.
      ArrayReference<char> spec = _outfitImageSpecs[u16(record, refsAt + 2 + 2 * j)];
      spec[of::SPEC_PALETTE] = record[of::REC_PALETTE];
      spec[of::SPEC_PALETTE + 1] = record[of::REC_PALETTE + 1];
    }
  }
  int palettes = static_cast<int>(tables.palettes.size());
  _palettes = new Array<ArrayReference<char>>(palettes);
  _trnsChunks = new Array<ArrayReference<char>>(palettes);
  for (int p = 0; p < palettes; ++p) {
    _palettes[p] = bytesOf(tables.palettes[p].rgb);
    // A palette without alpha values keeps a null entry here.
    if (!tables.palettes[p].alpha.empty()) _trnsChunks[p] = bytesOf(tables.palettes[p].alpha);
  }
}

// This getter and the three below do not check the id, so the slot must hold a record. Sizes are
// read unsigned, 0 to 255, and offsets signed, -128 to 127.
int AppQELplim::getOutfitWidth(int id) { return u8(_outfits[id], of::REC_WIDTH); }

int AppQELplim::getOutfitHeight(int id) { return u8(_outfits[id], of::REC_HEIGHT); }

int AppQELplim::getOutfitXOffset(int id) { return s8(_outfits[id], of::REC_X_OFFSET); }

int AppQELplim::getOutfitYOffset(int id) { return s8(_outfits[id], of::REC_Y_OFFSET); }

int AppQELplim::_imageSpecReferenceCount(int id) {
  const ArrayReference<char>& r = _outfits[id];
  return u16(r, of::REC_FRAMES + u8(r, of::REC_FRAME_COUNT) * of::FRAME_SIZE);
}

// Wraps k around the reference list in both directions: with three references, 7 gives entry 1 and
// -1 gives entry 2. The list must not be empty, since k is divided by its length.
int AppQELplim::_imageSpecIndex(int id, int k) {
  const ArrayReference<char>& r = _outfits[id];
  int refsAt = of::REC_FRAMES + u8(r, of::REC_FRAME_COUNT) * of::FRAME_SIZE;
  int m = u16(r, refsAt);
  int j = k % m;
  if (j < 0) j += m;
  return u16(r, refsAt + 2 + 2 * j);
}

int AppQELplim::_outfitImageDataIndex(int spec) { return u16(_outfitImageSpecs[spec], of::SPEC_PIXEL_INDEX); }

// Returns how many images are still to be created. Images that stay wanted are kept and not
// counted; those no longer wanted are released.
int AppQELplim::_prepareOutfitResourceLoading() {
  for (int s = 0; s < _outfitImageSpecCount; ++s) _outfitImagesToLoad[s] = false;
  for (int id = 0; id < OUTFIT_SLOT_COUNT; ++id) {
    if (!_outfits[id]) continue;
    if ((outfitGroupMask(id) & _resourceGroupsToLoad) == 0) continue;
    int m = _imageSpecReferenceCount(id);
    // A flag rather than a counter, so an image shared by several outfits is counted and loaded
    // once.
    for (int j = 0; j < m; ++j) _outfitImagesToLoad[_imageSpecIndex(id, j)] = true;
  }
  int count = 0;
  for (int s = 0; s < _outfitImageSpecCount; ++s) {
    if (_outfitImagesToLoad[s]) {
      if (!_outfitImages[s]) ++count;
    } else {
      _outfitImages[s].release();
    }
  }
  _nextResourceToLoad = 0;
  _shouldSkipOutfitImageData = true;
  return count;
}

// Creates at most one image per call and returns true once all specifications are passed and the
// stream is closed. The calls can outnumber the images: with five specifications of which 1 and 3
// are to be made, the third call only walks past number 4.
bool AppQELplim::_loadNextImage() {
  while (_nextResourceToLoad < _outfitImageSpecCount) {
    if (_loadNextImageImpl()) break;
  }
  if (_nextResourceToLoad >= _outfitImageSpecCount) {
    if (_resourceStream) _resourceStream->close();
    _resourceStream.release();
    return true;
  }
  return false;
}

// Handles one specification and tells whether it made an image. The stream only moves forward, one
// block per change of pixel index, so specifications with equal indices must be neighbours and the
// indices must follow the order of the blocks.
bool AppQELplim::_loadNextImageImpl() {
  int n = _nextResourceToLoad;
  if (!_resourceStream) {
    _resourceStream = new DataInputStream(openResource(_DEFAULT_OUTFIT_PIXEL_DATA_RESOURCE));
    _resourceStream->skipBytes(of::IMAGES_HEADER_SIZE);
    _hasCachedImageData = false;
  }
  int index = _outfitImageDataIndex(n);
  if (n > 0 && index != _outfitImageDataIndex(n - 1)) {
    _hasCachedImageData = false;
    // The block of the index being left was never read, so its length is read and its bytes
    // skipped. For indices 0, 0, 1 with only the last one wanted, block 0 is passed here and block
    // 1 is then read.
    if (_shouldSkipOutfitImageData) _resourceStream->skipBytes(_readOutfitImageDataSize());
    _shouldSkipOutfitImageData = true;
  }
  bool reuse = false;
  // An image kept from an earlier run is not enough for reuse: its block was not read in this run,
  // so the buffer does not hold it.
  if (_hasCachedImageData && n > 0 && _outfitImageDataIndex(n - 1) == index) {
    reuse = static_cast<bool>(_outfitImages[n - 1]) || _hasAlreadyLoadedImageData(index, n - 1);
  }
  bool made = false;
  if (_outfitImagesToLoad[n] && !_outfitImages[n]) {
    // Loading consumes the block, so the next change of index must not skip another one.
    _shouldSkipOutfitImageData = false;
    _loadOutfitImageData(reuse);
    made = true;
  }
  // Advanced only after loading, because _loadOutfitImageData stores into the slot of
  // _nextResourceToLoad.
  ++_nextResourceToLoad;
  return made;
}

bool AppQELplim::_hasAlreadyLoadedImageData(int pixelIndex, int spec) {
  if (!_hasCachedImageData) return false;
  for (int s = spec - 1; s >= 0 && _outfitImageDataIndex(s) == pixelIndex; --s) {
    if (_outfitImages[s]) return true;
  }
  return false;
}

void AppQELplim::_loadOutfitImageData(bool reuse) { _outfitImages[_nextResourceToLoad] = _loadPngImage(reuse); }

Reference<Image> AppQELplim::_loadPngImage(bool reuse) {
  if (!reuse) {
    // The block stays in resourceBuffer for following specifications with the same pixel index;
    // reading the stream again for them would run into the next block.
    _pngImageSizeCache = _readOutfitImageDataSize();
    _readFully(_resourceStream, resourceBuffer, 0, _pngImageSizeCache);
    _hasCachedImageData = true;
  }
  return _createImageFromPngData(resourceBuffer, _pngImageSizeCache);
}

Reference<Image> AppQELplim::_createImageFromPngData(ArrayReference<char> data, int length) {
  return Image::createImage(data, 0, length);
}

// Moves the stream past the two length bytes, so it may be called once per block, directly before
// its data is read or skipped.
int AppQELplim::_readOutfitImageDataSize() { return _resourceStream->readUnsignedShort(); }

// ---------------------------------------------------------------------------
// Drawing

void AppQELplim::drawOutfit(Reference<Graphics> g, int id, int x, int y) { drawOutfit(g, id, x, y, 0); }

void AppQELplim::drawOutfit(Reference<Graphics> g, int id, int x, int y, int t) {
  if (id < 0 || id >= OUTFIT_SLOT_COUNT || !_outfits[id]) return;
  _drawOutfit(g, id, _outfits[id], x, y, t);
}

// Moves x and y from the corner of a box of w by h to the point named by the outfit's anchor. A
// centred outfit in a box 101 wide moves right by 50.
void AppQELplim::drawOutfit(Reference<Graphics> g, int id, int x, int y, int w, int h, int t) {
  if (id < 0 || id >= OUTFIT_SLOT_COUNT || !_outfits[id]) return;
  int anchor = u8(_outfits[id], of::REC_ANCHOR);
  if (anchor & Graphics::RIGHT) {
    x += w;
  } else if (anchor & Graphics::HCENTER) {
    x += w >> 1;
  }
  if (anchor & Graphics::BOTTOM) {
    y += h;
  } else if (anchor & Graphics::VCENTER) {
    y += h >> 1;
  }
  _drawOutfit(g, id, _outfits[id], x, y, t);
}

// For an outfit with frames t is a time; without frames it is used directly as the number of the
// image or sheet cell.
void AppQELplim::_drawOutfit(Reference<Graphics> g, int id, ArrayReference<char> outfit, int x, int y, int t) {
  x += s8(outfit, of::REC_X_OFFSET);
  y += s8(outfit, of::REC_Y_OFFSET);
  int n = u8(outfit, of::REC_FRAME_COUNT);
  int k = t;
  int transform = 0;
  if (n > 0) {
    // A frame time of 0 holds the first frame instead of dividing by zero;
    // a negative time counts back from the end.
    int frameTime = of::frameTimeMs(u8(outfit, of::REC_FRAME_TIME));
    // With four frames of 100 ms, t = 950 gives step 9 and so frame 1.
    int f = frameTime == 0 ? 0 : (t / frameTime) % n;
    // The remainder keeps the sign of t: at -100 ms the step is -1, which becomes the last frame.
    if (f < 0) f += n;
    int at = of::REC_FRAMES + f * of::FRAME_SIZE;
    k = u8(outfit, at + of::FRAME_REFERENCE);
    transform = s8(outfit, at + of::FRAME_TRANSFORM);
    x += s8(outfit, at + of::FRAME_DX);
    y += s8(outfit, at + of::FRAME_DY);
  }
  int m = _imageSpecReferenceCount(id);
  if (m == 0) return;  // nothing to draw
  int anchor = u8(outfit, of::REC_ANCHOR);
  if (m <= 1) {
    const Reference<Image>& image = _outfitImages[_imageSpecIndex(id, 0)];
    if (!image) return;
    int w = u8(outfit, of::REC_WIDTH);
    int h = u8(outfit, of::REC_HEIGHT);
    int iw = image->getWidth();
    int ih = image->getHeight();
    // A single image counts as a sheet of cells only if it fits the outfit's size neither upright
    // nor turned by a quarter. A 64 by 16 image in a 16 by 16 outfit is a sheet; a 20 by 10 image
    // in a 10 by 20 outfit is drawn whole. The zero tests also keep _paintTile from dividing by a
    // width of 0.
    if (w != 0 && h != 0 && !(w >= iw && h >= ih) && !(w >= ih && h >= iw)) {
      // _paintTile draws from the top left corner, so the anchor is resolved here with the size of
      // the cell, not of the sheet.
      if (anchor & Graphics::RIGHT) {
        x -= w;
      } else if (anchor & Graphics::HCENTER) {
        x -= w >> 1;
      }
      if (anchor & Graphics::BOTTOM) {
        y -= h;
      } else if (anchor & Graphics::VCENTER) {
        y -= h >> 1;
      }
      _paintTile(g, x, y, w, h, image, k, transform);
      return;
    }
  }
  const Reference<Image>& image = _outfitImages[_imageSpecIndex(id, k)];
  if (!image) return;
  if (transform != 0) {
    _drawImage(g, image, x, y, anchor, transform);
  } else {
    g->drawImage(image, x, y, anchor);
  }
}

void AppQELplim::_drawImage(Reference<Graphics> g, Reference<Image> image, int x, int y, int anchor,
                            int transform) {
  g->drawRegion(image, 0, 0, image->getWidth(), image->getHeight(), transform, x, y, anchor);
}

// Cells are numbered row by row from the top left. In a 64 by 48 sheet of 16 by 16 cells, k = 6 is
// column 2 of row 1, at 32, 16; k = 13 runs past the last row and wraps to row 0, at 16, 0.
void AppQELplim::_paintTile(Reference<Graphics> g, int x, int y, int w, int h, Reference<Image> image, int k,
                            int transform) {
  int iw = image->getWidth();
  int ih = image->getHeight();
  // Never less than 1, even for a sheet narrower than w, so the divisions by it below hold.
  int columns = (iw > w ? iw : w) / w;
  // In 64 bits and taken positive, so that a large or negative frame number
  // still picks a cell of the sheet.
  long long cell = k;
  long long sx = (cell % columns + columns) % columns * w;
  long long sy = (static_cast<long long>(h) * (cell / columns) % ih + ih) % ih;
  // A sheet narrower or shallower than its cell has no whole cell there.
  if (sx + w > iw || sy + h > ih) return;
  g->drawRegion(image, static_cast<int>(sx), static_cast<int>(sy), w, h, transform, x, y,
                Graphics::TOP | Graphics::LEFT);
}

}  // namespace defaultpkg
