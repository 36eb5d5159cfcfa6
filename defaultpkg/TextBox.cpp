#include "defaultpkg/TextBox.h"

#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

TextBox::~TextBox() = default;

int TextBox::_getMoreCommand() { return NO_COMMAND; }

void TextBox::_tick() {}

void TextBox::nextPage() {}

void TextBox::_empty() { text = new java::lang::String(); }

void TextBox::_setText(Reference<java::lang::String> s) { text = s; }

void TextBox::__staticInitializer() {}

void TextBox::__staticFinalizer() {}

}  // namespace defaultpkg
