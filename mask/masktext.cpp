// SPDX-License-Identifier: GPL-3.0-or-later
#include "mask/masktext.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/fileio.h"

namespace {

// What the walk says of each value, kept once in mask order.
struct ValueInfo {
  std::string name;
  int width;
  const char* table;
  int entry;
  const char* field;
};

const std::vector<ValueInfo>& Values() {
  static const std::vector<ValueInfo> values = [] {
    std::vector<ValueInfo> list;
    CockpitMask none;
    ForEachMaskValue(none, [&](const MaskValue& v) { list.push_back({v.name, v.width, v.table, v.entry, v.field}); });
    return list;
  }();
  return values;
}

const std::unordered_map<std::string_view, std::size_t>& IndexByName() {
  static const std::unordered_map<std::string_view, std::size_t> index = [] {
    std::unordered_map<std::string_view, std::size_t> map;
    const std::vector<ValueInfo>& values = Values();
    for (std::size_t i = 0; i < values.size(); ++i) map.emplace(values[i].name, i);
    return map;
  }();
  return index;
}

// The mask's values in mask order.
std::array<std::int32_t, kMaskValueCount> Flat(const CockpitMask& mask) {
  std::array<std::int32_t, kMaskValueCount> flat{};
  CockpitMask copy = mask;
  std::size_t i = 0;
  ForEachMaskValue(copy, [&](const MaskValue& v) { flat[i++] = *v.value; });
  return flat;
}

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// A word of the input as it may be shown: bytes outside printable ASCII as
// \xHH, so a hostile file cannot put control sequences on the terminal,
// and long words cut.
std::string Shown(std::string_view word) {
  constexpr std::size_t kMostShown = 40;
  static const char hex[] = "0123456789ABCDEF";
  std::string shown;
  for (std::size_t i = 0; i < word.size() && i < kMostShown; ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      shown += "\\x";
      shown += hex[c >> 4];
      shown += hex[c & 15];
    }
  }
  if (word.size() > kMostShown) shown += "...";
  return shown;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes the lines one by one; the first bad one throws.
class TextParser {
 public:
  void Line(std::string_view line, bool cut) {
    ++values_.lines;
    const std::size_t number = values_.lines;
    line = Trimmed(line);
    if (!cut && line.empty()) return;
    if (!line.empty() && line.front() == '#') return;
    if (cut)
      throw EMaskTextError(number, "longer than " + std::to_string(kMaskTextLongestLine) + " characters");
    std::size_t blank = 0;
    while (blank < line.size() && !IsBlank(line[blank])) ++blank;
    const std::string_view name = line.substr(0, blank);
    const std::string_view value = Trimmed(line.substr(blank));
    const auto found = IndexByName().find(name);
    if (found == IndexByName().end()) throw EMaskTextError(number, "unknown name '" + Shown(name) + "'");
    const std::size_t index = found->second;
    const std::string shownName(name);
    if (values_.Given(index))
      throw EMaskTextError(number, shownName + " is repeated (first on line " +
                                       std::to_string(values_.line[index]) + ")");
    if (value.empty()) throw EMaskTextError(number, shownName + " has no value");
    const ValueInfo& info = Values()[index];
    long long parsed = 0;
    if (!Decimal(value, parsed)) throw EMaskTextError(number, shownName + ": '" + Shown(value) + "' is not a number");
    const long long most = info.width == 1 ? 0xFF : 0xFFFF;
    if (parsed < 0 || parsed > most)
      throw EMaskTextError(number, shownName + ": " + Shown(value) + " does not fit in " +
                                       (info.width == 1 ? "a byte (0 to 255)" : "a word (0 to 65535)"));
    values_.value[index] = static_cast<std::int32_t>(parsed);
    values_.line[index] = number;
  }

  MaskTextValues Result() const { return values_; }

 private:
  // An optional minus and one or more decimal digits, nothing else. Huge
  // numbers stop growing past any stored width instead of overflowing.
  static bool Decimal(std::string_view text, long long& result) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
      negative = true;
      text.remove_prefix(1);
    }
    if (text.empty()) return false;
    long long value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      if (value < 1'000'000'000) value = value * 10 + (c - '0');
    }
    result = negative ? -value : value;
    return true;
  }

  MaskTextValues values_;
};

}  // namespace

std::string MaskElementName(const char* table, int entry) {
  const auto n = static_cast<std::size_t>(entry);
  if (Is(table, "LcdShift")) return "LcdShift";
  if (Is(table, "LcdPos")) return "LCD " + std::to_string(entry) + ' ' + LcdNames[n];
  if (Is(table, "LedPos")) return "LED " + std::to_string(entry) + ' ' + LedNames[n];
  if (Is(table, "ItemPos") || Is(table, "ItemSize")) return "Item " + std::to_string(entry) + ' ' + ItemNames[n];
  return std::string(table) + ' ' + std::to_string(entry);
}

std::string MaskText(const CockpitMask& mask, bool comments) {
  const std::array<std::int32_t, kMaskValueCount> flat = Flat(mask);
  const std::vector<ValueInfo>& values = Values();
  std::string text;
  text.reserve(24 * kMaskValueCount);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const ValueInfo& v = values[i];
    if (comments && (i == 0 || !Is(values[i - 1].table, v.table) || values[i - 1].entry != v.entry))
      text += "# " + MaskElementName(v.table, v.entry) + '\n';
    text += v.name;
    text += ' ';
    text += std::to_string(flat[i]);
    text += '\n';
  }
  return text;
}

EMaskTextError::EMaskTextError(std::size_t line, const std::string& text)
    : std::runtime_error("line " + std::to_string(line) + ": " + text), Line(line) {}

void MaskTextValues::RequireEveryName() const {
  std::size_t missing = 0, first = 0;
  for (std::size_t i = kMaskValueCount; i-- > 0;)
    if (!Given(i)) {
      ++missing;
      first = i;
    }
  if (missing == 0) return;
  std::string text = Values()[first].name + " is missing";
  if (missing > 1) text += ", and " + std::to_string(missing - 1) + (missing == 2 ? " more name" : " more names");
  throw EMaskTextError(lines + 1, "end of the text: " + text);
}

void MaskTextValues::ApplyTo(CockpitMask& mask) const {
  std::size_t i = 0;
  ForEachMaskValue(mask, [&](const MaskValue& v) {
    if (Given(i)) *v.value = value[i];
    ++i;
  });
}

MaskTextValues ReadMaskText(const std::function<std::size_t(char* buffer, std::size_t size)>& read) {
  TextParser parser;
  std::string line;
  bool cut = false, started = false;
  char buffer[1 << 16];
  for (std::size_t got; (got = read(buffer, sizeof buffer)) > 0;) {
    std::string_view chunk(buffer, got);
    if (!started) {
      started = true;
      // Windows editors may open a text with a UTF-8 byte order mark.
      if (chunk.substr(0, 3) == "\xEF\xBB\xBF") chunk.remove_prefix(3);
    }
    while (!chunk.empty()) {
      const std::size_t end = chunk.find('\n');
      const std::string_view piece = chunk.substr(0, end);
      // Only the first bytes of an overlong line are kept, a bound on
      // memory. Blanks beyond them change nothing; anything else there
      // makes the line one that cannot be read.
      const std::size_t room = kMaskTextLongestLine - line.size();
      line.append(piece.substr(0, room));
      if (piece.size() > room && piece.substr(room).find_first_not_of(" \t\r") != std::string_view::npos) cut = true;
      if (end == std::string_view::npos) break;
      parser.Line(line, cut);
      line.clear();
      cut = false;
      chunk.remove_prefix(end + 1);
    }
  }
  if (!line.empty() || cut) parser.Line(line, cut);
  return parser.Result();
}

MaskTextValues ReadMaskText(const std::string& text) {
  std::size_t at = 0;
  return ReadMaskText([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, text.size() - at);
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return n;
  });
}

MaskTextValues ReadMaskTextFile(const std::string& path) {
  ByteFile file(path, ByteFile::Mode::Read);
  MaskTextValues values = ReadMaskText([&](char* buffer, std::size_t size) { return file.ReadUpTo(buffer, size); });
  file.Close();
  return values;
}

MaskFileKind KindOfMaskFile(const std::string& path) {
  ByteFile file(path, ByteFile::Mode::Read);
  const std::uint64_t size = file.Size();
  char start[4096] = {};
  const std::size_t got = file.ReadUpTo(start, sizeof start);
  file.Close();
  // The size first: an LCD file's first two values may well be 77 and 90,
  // "MZ", while GP2.EXE is far larger than any LCD file.
  if (size == kLcdFileSize) return MaskFileKind::LcdFile;
  if (got >= 2 && ((start[0] == 'M' && start[1] == 'Z') || (start[0] == 'Z' && start[1] == 'M')))
    return MaskFileKind::Gp2Exe;
  // An LCD file of another length, cut short or made elsewhere, holds a NUL
  // in every zero value. A whole dump is a text of some 15 KB, and one
  // saved as UTF-16 is full of NULs but longer still: it is read, and
  // refused, as text.
  if (size < sizeof start && std::memchr(start, 0, got) != nullptr) return MaskFileKind::LcdFile;
  return MaskFileKind::Text;
}

namespace {

// The elements in the order the differences are listed, each with its
// values (by place in mask order) in field order.
struct Element {
  std::string name;
  std::vector<std::size_t> values;
};

int TableRank(const char* table) {
  static const char* const order[] = {"LcdShift", "LcdPos",   "LedPos",    "ItemPos",  "AuxWords",
                                      "AuxBytes", "LedPos2",  "ItemSize2", "ItemPos2", "LedColours"};
  if (Is(table, "ItemSize")) table = "ItemPos";  // one element with ItemPos
  for (int r = 0; r < int(std::size(order)); ++r)
    if (Is(table, order[r])) return r;
  return int(std::size(order));
}

int FieldRank(const char* field) {
  static const char* const order[] = {"X", "DX", "Y", "DY", "Width", "Height"};
  if (!field) return 0;
  for (int r = 0; r < int(std::size(order)); ++r)
    if (Is(field, order[r])) return r;
  return int(std::size(order));
}

const std::vector<Element>& Elements() {
  static const std::vector<Element> elements = [] {
    const std::vector<ValueInfo>& values = Values();
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto key = [&](std::size_t i) {
      return std::tuple(TableRank(values[i].table), values[i].entry, FieldRank(values[i].field));
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    std::vector<Element> list;
    for (std::size_t i : order) {
      const std::string name = MaskElementName(values[i].table, values[i].entry);
      if (list.empty() || list.back().name != name) list.push_back({name, {}});
      list.back().values.push_back(i);
    }
    return list;
  }();
  return elements;
}

}  // namespace

std::vector<std::string> MaskDifferences(const CockpitMask& a, const CockpitMask& b, bool all) {
  const std::array<std::int32_t, kMaskValueCount> before = Flat(a), after = Flat(b);
  std::vector<std::string> lines;
  for (const Element& element : Elements()) {
    std::string fields;
    bool differs = false;
    for (std::size_t i : element.values) {
      const bool changed = before[i] != after[i];
      if (!changed && !all) continue;
      differs = differs || changed;
      if (!fields.empty()) fields += ", ";
      if (const char* field = Values()[i].field) fields += std::string(field) + ' ';
      fields += std::to_string(before[i]);
      if (changed) fields += " \u2192 " + std::to_string(after[i]);
    }
    if (differs || all) lines.push_back(element.name + ": " + fields);
  }
  return lines;
}

std::string UnifiedMaskDiff(const CockpitMask& a, const CockpitMask& b, const std::string& nameA,
                            const std::string& nameB, bool all) {
  const std::array<std::int32_t, kMaskValueCount> before = Flat(a), after = Flat(b);
  const std::vector<ValueInfo>& values = Values();
  const std::size_t count = values.size();
  auto line = [&](std::size_t i, std::int32_t v) { return values[i].name + ' ' + std::to_string(v) + '\n'; };
  // Both texts name the same values in the same order, so the lines pair
  // up one to one: a hunk is a run of changed lines with its context.
  const std::size_t context = all ? count : 3;
  std::string out;
  std::size_t i = 0;
  while (i < count) {
    while (i < count && before[i] == after[i]) ++i;
    if (i == count) break;
    const std::size_t start = i >= context ? i - context : 0;
    std::size_t end = i;  // one past the last changed line of the hunk
    for (std::size_t j = i; j < count && j < end + 2 * context + 1; ++j)
      if (before[j] != after[j]) end = j + 1;
    const std::size_t stop = std::min(count, end + context);
    if (out.empty()) out = "--- " + nameA + "\n+++ " + nameB + '\n';
    const std::size_t length = stop - start;
    const std::string range = std::to_string(start + 1) + (length == 1 ? "" : "," + std::to_string(length));
    out += "@@ -" + range + " +" + range + " @@\n";
    for (std::size_t j = start; j < stop;) {
      if (before[j] == after[j]) {
        out += ' ' + line(j, before[j]);
        ++j;
        continue;
      }
      std::size_t k = j;
      while (k < stop && before[k] != after[k]) ++k;
      for (std::size_t m = j; m < k; ++m) out += '-' + line(m, before[m]);
      for (std::size_t m = j; m < k; ++m) out += '+' + line(m, after[m]);
      j = k;
    }
    i = stop;
  }
  return out;
}
