#include "contentc/Groups.h"
#include "contentc/Strings.h"

#include <sstream>

#include "defaultpkg/formats/LayoutElements.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/FontFormat.h"
#include "defaultpkg/formats/StringFormat.h"

namespace contentc {

namespace sf = defaultpkg::stringformat;
namespace ff = defaultpkg::fontformat;

namespace {

void put16(std::vector<std::uint8_t>& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// Modified UTF-8, as the game's data stream reads it.
std::vector<std::uint8_t> modifiedUtf8(const std::u16string& s) {
  std::vector<std::uint8_t> out;
  for (char16_t c : s) {
    if (c != 0 && c < 0x80) {
      out.push_back(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<std::uint8_t>(0xC0 | c >> 6));
      out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<std::uint8_t>(0xE0 | c >> 12));
      out.push_back(static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// UTF-8 source text to UTF-16 of the basic plane; false on a fault.
bool decodeUtf8(const std::string& s, std::u16string& out) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : -1;
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    unsigned v = n == 0 ? c : n == 1 ? c & 0x1F : c & 0x0F;
    for (int k = 1; k <= n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      v = v << 6 | (d & 0x3F);
    }
    out.push_back(static_cast<char16_t>(v));
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}


bool parseRule(const std::vector<std::string>& w, std::size_t at, CheckRule& rule) {
  if (w.size() != at + 3) return false;
  if (w[at] == "line") {
    rule.type = sf::RULE_SINGLE_LINE;
  } else if (w[at] == "box") {
    rule.type = sf::RULE_TEXT_BOX;
  } else if (w[at] == "scroll") {
    rule.type = sf::RULE_SCROLLING;
  } else {
    return false;
  }
  rule.element = elementIndex(w[at + 1]);
  char* end = nullptr;
  rule.font = static_cast<int>(std::strtol(w[at + 2].c_str(), &end, 10));
  return rule.element >= 0 && *end == 0 && rule.font >= 0 && rule.font < ff::FONT_COUNT;
}

// The tags of a text, as (position, contents); false when a '{' is left
// open or a '}' stands alone.
bool tagsOf(const std::u16string& s, std::vector<std::u16string>& tags) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'}') return false;
    if (s[i] != u'{') continue;
    std::size_t close = s.find(u'}', i);
    std::size_t reopen = s.find(u'{', i + 1);
    if (close == std::u16string::npos || (reopen != std::u16string::npos && reopen < close)) return false;
    tags.push_back(s.substr(i + 1, close - i - 1));
    i = close;
  }
  return true;
}

std::string narrow(char16_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  std::ostringstream o;
  o << "U+" << std::hex << static_cast<int>(c);
  return o.str();
}

}  // namespace

int elementIndex(const std::string& name) {
#define PLIM_ELEMENT_NAME(index, n) \
  if (name == #n) return index;
  PLIM_LAYOUT_ELEMENTS(PLIM_ELEMENT_NAME)
#undef PLIM_ELEMENT_NAME
  return -1;
}

bool parseStrings(const std::string& file, const std::string& text, bool complete, StringTable& table,
                  std::vector<Diagnostic>& diagnostics) {
  std::size_t before = diagnostics.size();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  int groups = 0;
  std::vector<CheckRule> rules;
  StringEntry* open = nullptr;
  std::string body;
  auto finish = [&]() {
    if (!open) return;
    if (!decodeUtf8(body, open->text)) diagnostics.push_back(Diagnostic{open->where, "the text is not UTF-8"});
    open = nullptr;
  };
  while (std::getline(lines, line)) {
    ++number;
    Location where{file, number};
    auto fail = [&](const std::string& m) { diagnostics.push_back(Diagnostic{where, m}); };
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == ' ' || line[0] == '\t') {
      // A continuation: joined by a space, or directly after a '|'.
      std::size_t first = line.find_first_not_of(" \t");
      if (!open) {
        fail("a continuation line without a string before it");
        continue;
      }
      if (first == std::string::npos) continue;
      if (!body.empty() && body.back() != '|') body += ' ';
      body += line.substr(first);
      continue;
    }
    finish();
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w[0] == "@groups") {
      groups = 0;
      for (std::size_t i = 1; i < w.size(); ++i) {
        auto g = resourceGroupNames().find(w[i]);
        if (g == resourceGroupNames().end()) {
          fail("unknown resource group \"" + w[i] + "\"");
        } else {
          groups |= g->second;
        }
      }
      continue;
    }
    if (w[0] == "@check") {
      rules.clear();
      if (w.size() == 2 && w[1] == "none") continue;
      CheckRule r;
      if (!parseRule(w, 1, r)) {
        fail("expected \"@check line|box|scroll ELEMENT FONT\" or \"@check none\"");
      } else {
        rules.push_back(r);
      }
      continue;
    }
    if (w[0] == "@check+") {
      CheckRule r;
      if (!parseRule(w, 1, r)) {
        fail("expected \"@check+ line|box|scroll ELEMENT FONT\"");
      } else {
        rules.push_back(r);
      }
      continue;
    }
    // ID [(N N ...)] = text
    std::size_t eq = line.find(" = ");
    if (eq == std::string::npos && line.size() >= 2 && line.compare(line.size() - 2, 2, " =") == 0) eq = line.size() - 2;
    if (eq == std::string::npos) {
      fail("expected \"ID = TEXT\", \"ID (TAGS) = TEXT\" or a directive");
      continue;
    }
    std::string head = line.substr(0, eq);
    std::set<int> fills;
    std::size_t paren = head.find('(');
    if (paren != std::string::npos) {
      std::size_t close = head.find(')', paren);
      if (close == std::string::npos) {
        fail("an unclosed list of filled tags");
        continue;
      }
      std::istringstream tags(head.substr(paren + 1, close - paren - 1));
      for (int t; tags >> t;) fills.insert(t);
      head.resize(paren);
    }
    char* end = nullptr;
    long id = std::strtol(head.c_str(), &end, 10);
    while (*end == ' ') ++end;
    if (*end != 0 || head.empty()) {
      fail("bad string id \"" + head + "\"");
      continue;
    }
    if (id < 0 || id >= defaultpkg::STRING_COUNT) {
      fail("a string id is 0 to 303");
      continue;
    }
    if (table.entries.count(static_cast<int>(id))) {
      fail("string " + std::to_string(id) + " is already defined at line " +
           std::to_string(table.entries[static_cast<int>(id)].where.line));
      continue;
    }
    if (groups == 0) fail("no @groups before the first string");
    StringEntry& e = table.entries[static_cast<int>(id)];
    e.where = where;
    e.id = static_cast<int>(id);
    e.groups = groups;
    e.fills = fills;
    e.rules = rules;
    open = &e;
    body = eq + 3 <= line.size() ? line.substr(eq + 3) : "";
  }
  finish();
  if (complete) {
    for (int id = 0; id < defaultpkg::STRING_COUNT; ++id) {
      if (!table.entries.count(id)) {
        diagnostics.push_back(Diagnostic{Location{file, 0}, "string " + std::to_string(id) + " has no text"});
      }
    }
  }
  return diagnostics.size() == before;
}

TableDef stringGroupsTable(const StringTable& table, const std::string& file) {
  TableDef t;
  t.where = Location{file, 0};
  t.id = defaultpkg::DB_STRING_GROUPS;
  t.columns = 1;
  t.rows.assign(defaultpkg::STRING_COUNT, {0});
  for (const auto& [id, e] : table.entries) t.rows[static_cast<std::size_t>(id)] = {e.groups};
  return t;
}

void checkStrings(const FlowModel& flow, const CompiledFonts& fonts, StringTable& table,
                  std::vector<Diagnostic>& diagnostics) {
  // The five text boxes: element, normal font, heading font.
  struct Box {
    const char* element;
    int normal;
    int heading;
  };
  static const Box boxes[defaultpkg::TEXT_BOX_COUNT] = {{"TEXT_BOX_CONTENT", 2, 0},
                                                       {"SMALL_TEXT_BOX_CONTENT", 11, 2},
                                                       {"TEXT_BOX_CONTENT", 11, 2},
                                                       {"TEXT_BOX_CONTENT", 2, 0},
                                                       {"SPEECH_TEXT", 1, 0}};
  auto addRule = [&](int id, CheckRule r) {
    auto e = table.entries.find(id);
    if (e == table.entries.end()) return;
    for (const CheckRule& have : e->second.rules) {
      if (have == r) return;
    }
    e->second.rules.push_back(r);
  };
  for (const ViewDef& v : flow.views) {
    if (!v.defined || v.componentKind != defaultpkg::COMPONENT_TEXT_BOX || v.textStringId == 0) continue;
    const Box& b = boxes[v.textBoxIndex];
    addRule(v.textStringId + defaultpkg::VIEW_TEXT_STRING_OFFSET,
            CheckRule{sf::RULE_SCROLLING, elementIndex(b.element), b.normal, b.heading});
  }
  for (const CommandDef& c : flow.commands) {
    if (c.id >= defaultpkg::CMD_PLATFORM_SELECT) continue;
    int id = c.id + defaultpkg::COMMAND_LABEL_STRING_OFFSET;
    if (c.slot == defaultpkg::COMMAND_SLOT_MENU_ITEM) {
      // A highlighted entry is drawn in the big font.
      addRule(id, CheckRule{sf::RULE_SINGLE_LINE, elementIndex("LIST_ITEM_LABEL"), ff::FONT_BIG});
    } else if (c.slot != defaultpkg::COMMAND_SLOT_NO_ACTION) {
      addRule(id, CheckRule{sf::RULE_SINGLE_LINE, elementIndex("BUTTON_PRIMARY"), ff::FONT_BIG});
    }
  }

  static const std::set<std::u16string> markup = {u"h", u"c", u"l", u"i", u"r", u"t", u"p", u"u"};
  for (auto& [id, e] : table.entries) {
    // A copy of the location: a structured binding cannot be captured
    // everywhere (clang before 16).
    auto fail = [&diagnostics, where = e.where](const std::string& m) {
      diagnostics.push_back(Diagnostic{where, m});
    };
    std::vector<std::u16string> tags;
    if (!tagsOf(e.text, tags)) {
      fail("a '{' without its '}', or a '}' without its '{'");
      continue;
    }
    std::set<int> numbered;
    for (const std::u16string& t : tags) {
      bool digits = !t.empty() && t.size() <= 3;
      for (char16_t c : t) digits = digits && c >= u'0' && c <= u'9';
      if (digits) {
        numbered.insert(std::stoi(std::string(t.begin(), t.end())));
      } else if (!markup.count(t)) {
        fail("unknown tag {" + std::string(t.begin(), t.end()) + "}");
      }
    }
    // The game may fill a tag a text leaves out, never the other way round.
    for (int n : numbered) {
      if (!e.fills.count(n)) fail("tag {" + std::to_string(n) + "} is not one the game fills in");
    }
    if (e.text.size() > 4000) fail("a string holds at most 4000 characters");
    // Every character drawn must be in every font it is drawn with.
    std::u16string shown;
    for (std::size_t i = 0; i < e.text.size(); ++i) {
      char16_t c = e.text[i];
      if (c == u'{') {
        i = e.text.find(u'}', i);
        continue;
      }
      if (c == u'|') continue;
      shown += c == u'_' ? u'-' : c;
    }
    for (const CheckRule& r : e.rules) {
      for (int font : {r.font, r.headingFont}) {
        if (font < 0) continue;
        const FontInfo& info = fonts.fonts[font];
        if (!info.drawn) {
          fail("it is drawn in font " + std::to_string(font) + ", which draws nothing");
          continue;
        }
        for (char16_t c : shown) {
          if (!info.available.count(c)) {
            fail("font " + std::to_string(font) + " has no glyph for '" + narrow(c) + "'");
            break;
          }
        }
      }
    }
  }
}

std::vector<std::uint8_t> encodeStrings(const std::map<int, std::u16string>& texts) {
  std::vector<std::uint8_t> b = {'S', 'T', 'R'};
  put16(b, static_cast<int>(texts.size()));
  for (const auto& [id, text] : texts) {
    std::vector<std::uint8_t> utf = modifiedUtf8(text);
    put16(b, id);
    put16(b, static_cast<int>(utf.size()) + 2);
    put16(b, static_cast<int>(utf.size()));
    b.insert(b.end(), utf.begin(), utf.end());
  }
  return b;
}

std::vector<std::uint8_t> encodeStrings(const StringTable& table) {
  std::map<int, std::u16string> texts;
  for (const auto& [id, e] : table.entries) texts[id] = e.text;
  return encodeStrings(texts);
}

std::vector<std::uint8_t> encodeCheckRules(const StringTable& table) {
  std::vector<std::uint8_t> b;
  for (const auto& [id, e] : table.entries) {
    if (e.rules.empty()) continue;
    put16(b, id);
    b.push_back(static_cast<std::uint8_t>(e.rules.size()));
    for (const CheckRule& r : e.rules) {
      b.push_back(static_cast<std::uint8_t>(r.type));
      b.push_back(static_cast<std::uint8_t>(r.element));
      b.push_back(static_cast<std::uint8_t>(r.font));
      if (r.type != sf::RULE_SINGLE_LINE) b.push_back(0);
    }
  }
  put16(b, 0xFFFF);
  return b;
}

}  // namespace contentc
