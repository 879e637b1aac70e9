// AtkText and AtkEditableText over an element's logical text: what the
// reader reads by character, word and line, where the caret and the
// selection are, and edits it asks for, made through the element as the
// keyboard would make them.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/access_atk_posix.h"
#include "platform/access_text_posix.h"
#include "platform/utf8.h"

namespace platform::access::atk {
namespace {

namespace tx = platform::access::text;

// The most characters a point is looked for among, each one a question
// to Tk.
constexpr int kMaxPointScan = 20000;

bool read_state(AtkText* t, TextState& out) {
  Element* e = element_of(ATK_OBJECT(t));
  return e && e->text_state(out);
}

int length_of(const std::string& s) {
  return static_cast<int>(g_utf8_strlen(s.c_str(), -1));
}

gchar* substring(const std::string& s, int from, int to) {
  int n = length_of(s);
  if (to < 0 || to > n) to = n;
  from = std::clamp(from, 0, to);
  return g_utf8_substring(s.c_str(), from, to);
}

tx::Boundary boundary_of(AtkTextBoundary b) {
  switch (b) {
    case ATK_TEXT_BOUNDARY_WORD_START:
      return tx::Boundary::kWordStart;
    case ATK_TEXT_BOUNDARY_WORD_END:
      return tx::Boundary::kWordEnd;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
      return tx::Boundary::kSentenceStart;
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
      return tx::Boundary::kSentenceEnd;
    case ATK_TEXT_BOUNDARY_LINE_START:
      return tx::Boundary::kLineStart;
    case ATK_TEXT_BOUNDARY_LINE_END:
      return tx::Boundary::kLineEnd;
    default:
      return tx::Boundary::kChar;
  }
}

tx::Unit unit_of(AtkTextGranularity g) {
  switch (g) {
    case ATK_TEXT_GRANULARITY_WORD:
      return tx::Unit::kWord;
    case ATK_TEXT_GRANULARITY_SENTENCE:
      return tx::Unit::kSentence;
    case ATK_TEXT_GRANULARITY_LINE:
      return tx::Unit::kLine;
    case ATK_TEXT_GRANULARITY_PARAGRAPH:
      return tx::Unit::kParagraph;
    default:
      return tx::Unit::kChar;
  }
}

gchar* give_span(const std::string& text, tx::Span s, gint* start, gint* end) {
  *start = s.start;
  *end = s.end;
  return substring(text, s.start, s.end);
}

gchar* empty_span(gint* start, gint* end) {
  *start = *end = 0;
  return g_strdup("");
}

template <tx::Span (*Pick)(const std::u32string&, int, tx::Boundary)>
gchar* text_by_boundary(AtkText* t, gint offset, AtkTextBoundary b, gint* start,
                        gint* end) {
  TextState st;
  if (!read_state(t, st)) return empty_span(start, end);
  return give_span(st.text,
                   Pick(platform::utf8_decode(st.text), offset, boundary_of(b)),
                   start, end);
}

gchar* string_at(AtkText* t, gint offset, AtkTextGranularity g, gint* start,
                 gint* end) {
  TextState st;
  if (!read_state(t, st)) return empty_span(start, end);
  return give_span(
      st.text, tx::unit_at(platform::utf8_decode(st.text), offset, unit_of(g)),
      start, end);
}

gchar* get_text(AtkText* t, gint from, gint to) {
  TextState st;
  if (!read_state(t, st)) return g_strdup("");
  return substring(st.text, from, to);
}

gunichar char_at(AtkText* t, gint offset) {
  TextState st;
  if (!read_state(t, st) || offset < 0 || offset >= length_of(st.text)) {
    return 0;
  }
  return g_utf8_get_char(g_utf8_offset_to_pointer(st.text.c_str(), offset));
}

gint char_count(AtkText* t) {
  TextState st;
  return read_state(t, st) ? length_of(st.text) : 0;
}

gint caret_offset(AtkText* t) {
  TextState st;
  return read_state(t, st) ? st.caret : 0;
}

gboolean set_caret(AtkText* t, gint offset) {
  Element* e = element_of(ATK_OBJECT(t));
  return e && e->set_selection(offset, offset);
}

gint n_selections(AtkText* t) {
  TextState st;
  return read_state(t, st) && st.selection_from != st.selection_to ? 1 : 0;
}

gchar* get_selection(AtkText* t, gint i, gint* start, gint* end) {
  TextState st;
  if (i != 0 || !read_state(t, st) || st.selection_from == st.selection_to) {
    *start = *end = 0;
    return nullptr;
  }
  *start = st.selection_from;
  *end = st.selection_to;
  return substring(st.text, st.selection_from, st.selection_to);
}

gboolean add_selection(AtkText* t, gint from, gint to) {
  Element* e = element_of(ATK_OBJECT(t));
  return e && e->set_selection(from, to);
}

gboolean set_selection(AtkText* t, gint i, gint from, gint to) {
  return i == 0 && add_selection(t, from, to);
}

gboolean remove_selection(AtkText* t, gint i) {
  TextState st;
  if (i != 0 || !read_state(t, st)) return FALSE;
  return add_selection(t, st.caret, st.caret);
}

// The origin `coords` are counted from, on the screen.
void origin(AtkObject* obj, AtkCoordType coords, int& x, int& y) {
  x = y = 0;
  if (coords == ATK_XY_SCREEN) return;
  AtkObject* of =
      coords == ATK_XY_WINDOW ? nullptr : atk_object_get_parent(obj);
  if (coords == ATK_XY_WINDOW) {
    // The window: the last ancestor below the application.
    AtkObject* o = obj;
    for (int depth = 0; o && depth < 256; ++depth) {
      AtkObject* p = atk_object_get_parent(o);
      if (!p || atk_object_get_role(p) == ATK_ROLE_APPLICATION) break;
      o = p;
    }
    of = o;
  }
  if (!of || !ATK_IS_COMPONENT(of)) return;
  gint w = 0, h = 0;
  atk_component_get_extents(ATK_COMPONENT(of), &x, &y, &w, &h, ATK_XY_SCREEN);
}

void char_extents(AtkText* t, gint offset, gint* x, gint* y, gint* w, gint* h,
                  AtkCoordType coords) {
  *x = *y = *w = *h = -1;
  Element* e = element_of(ATK_OBJECT(t));
  Bounds b;
  if (!e || !e->char_bounds(offset, b)) return;
  int ox = 0, oy = 0;
  origin(ATK_OBJECT(t), coords, ox, oy);
  *x = b.x - ox;
  *y = b.y - oy;
  *w = b.width;
  *h = b.height;
}

gint offset_at_point(AtkText* t, gint x, gint y, AtkCoordType coords) {
  Element* e = element_of(ATK_OBJECT(t));
  TextState st;
  if (!e || !e->text_state(st)) return -1;
  int ox = 0, oy = 0;
  origin(ATK_OBJECT(t), coords, ox, oy);
  x += ox;
  y += oy;
  int n = std::min(length_of(st.text), kMaxPointScan);
  for (int i = 0; i < n; ++i) {
    Bounds b;
    if (e->char_bounds(i, b) && x >= b.x && x < b.x + b.width && y >= b.y &&
        y < b.y + b.height) {
      return i;
    }
  }
  return -1;
}

AtkAttributeSet* run_attributes(AtkText* t, gint, gint* start, gint* end) {
  *start = 0;
  *end = char_count(t);
  return nullptr;
}

// Edits: the new text is set whole, as a paste over everything, so the
// program hears one change it can undo.
bool replace(AtkEditableText* t, const std::string& text, int caret) {
  Element* e = element_of(ATK_OBJECT(t));
  if (!e || !e->do_action(kSetValue, text)) return false;
  e = element_of(ATK_OBJECT(t));
  if (e) e->set_selection(caret, caret);
  return true;
}

void set_contents(AtkEditableText* t, const gchar* s) {
  Element* e = element_of(ATK_OBJECT(t));
  if (e && s) e->do_action(kSetValue, s);
}

void insert_text(AtkEditableText* t, const gchar* s, gint length,
                 gint* position) {
  TextState st;
  if (!s || !position || !read_state(ATK_TEXT(t), st)) return;
  // A length past the string's end (the client's word) stops at its end.
  std::string add =
      length < 0 ? std::string(s)
                 : std::string(s, strnlen(s, static_cast<std::size_t>(length)));
  if (!g_utf8_validate(add.c_str(), static_cast<gssize>(add.size()), nullptr)) {
    return;
  }
  int n = length_of(st.text);
  int at = std::clamp(*position, 0, n);
  const char* cut = g_utf8_offset_to_pointer(st.text.c_str(), at);
  std::size_t byte = static_cast<std::size_t>(cut - st.text.c_str());
  std::string next = st.text.substr(0, byte) + add + st.text.substr(byte);
  int added = length_of(add);
  if (replace(t, next, at + added)) *position = at + added;
}

void delete_text(AtkEditableText* t, gint from, gint to) {
  TextState st;
  if (!read_state(ATK_TEXT(t), st)) return;
  int n = length_of(st.text);
  if (to < 0 || to > n) to = n;
  from = std::clamp(from, 0, to);
  if (from == to) return;
  const char* a = g_utf8_offset_to_pointer(st.text.c_str(), from);
  const char* b = g_utf8_offset_to_pointer(st.text.c_str(), to);
  std::string next(st.text.c_str(), a);
  next += b;
  replace(t, next, from);
}

}  // namespace

void init_text_iface(AtkTextIface* iface) {
  iface->get_text = get_text;
  iface->get_text_after_offset = text_by_boundary<tx::after>;
  iface->get_text_at_offset = text_by_boundary<tx::at>;
  iface->get_text_before_offset = text_by_boundary<tx::before>;
  iface->get_string_at_offset = string_at;
  iface->get_character_at_offset = char_at;
  iface->get_character_count = char_count;
  iface->get_caret_offset = caret_offset;
  iface->set_caret_offset = set_caret;
  iface->get_n_selections = n_selections;
  iface->get_selection = get_selection;
  iface->add_selection = add_selection;
  iface->remove_selection = remove_selection;
  iface->set_selection = set_selection;
  iface->get_character_extents = char_extents;
  iface->get_offset_at_point = offset_at_point;
  iface->get_run_attributes = run_attributes;
}

void init_editable_text_iface(AtkEditableTextIface* iface) {
  iface->set_text_contents = set_contents;
  iface->insert_text = insert_text;
  iface->delete_text = delete_text;
}

}  // namespace platform::access::atk
