#pragma once
// The real art sources (content/art) compiled once per test program.
#include <string>
#include <vector>

#include "content/ContentFiles.h"
#include "contentc/Outfits.h"

namespace content_test {

inline const contentc::CompiledArt& realArt() {
  static const contentc::CompiledArt art = [] {
    std::vector<contentc::SourceText> sources;
    std::vector<contentc::Diagnostic> diagnostics;
    contentc::readArtSources(kContentDir + "/art", sources, diagnostics);
    contentc::ArtOptions options;
    options.baseDir = kContentDir + "/art";
    return contentc::compileArt(sources, options);
  }();
  return art;
}

}  // namespace content_test
